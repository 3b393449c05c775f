// Pieces the order, cash-account and authorised-person screens share: request loading, one
// hand-built row, query sections, the screen mode of a package and the check that a package
// may be changed by the caller.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/dataset/data_set.h"
#include "data/pool/tdm.h"
#include "domain/orders/net_paket_bodm.h"

namespace radod::services::branch {

// The request packet; ecInternalError when it does not load.
data::DataSet LoadScreenRequest(const std::string& text);
// One row of name=value text fields as a packet.
std::string TextRowPacket(const std::vector<std::pair<std::string, std::string>>& values);
// The rows of a query as a packet; empty without rows.
std::string SectionOf(data::pool::TDM& dm, const std::string& sql,
                      const std::vector<std::pair<std::string, data::Value>>& params = {});
// "EDIT" when the located package is new or entered ("0", "V") and the caller's, else "BROWSE".
std::string PackageScreenMode(data::pool::TDM& dm, domain::orders::TNETPaketBODM& packages);
// The same from the package's status and creator.
std::string PackageScreenMode(data::pool::TDM& dm, const std::string& status,
                              const std::string& usr);
// Raises ecPackageNotEditable unless the package exists and its screen mode is "EDIT". The
// check is a conditional write on the package row: inside the caller's transaction it holds
// the row until the caller's rows are written, so that no take-over lands in between.
void RequireEditablePackage(data::pool::TDM& dm, int64_t idNetPaket);
// The code list's rows (SIF, NZV), only the listed codes when given.
std::string CodeListSection(data::pool::TDM& dm, const std::string& list,
                            const std::vector<std::string>& codes = {});

}  // namespace radod::services::branch
