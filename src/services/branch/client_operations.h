// The client and contract operations of the branch-office service: GetOsbSif, SaveOsbSif,
// GetOsbDetail, SaveOsbDetail and SavePogDetail.
#pragma once

#include "services/common/desktop_call.h"
#include "soap/service_registry.h"

namespace radod::services::branch {

void RegisterClientOperations(soap::ServiceRegistry& registry, const DesktopService& service);

// The sections of the client detail screen in their order (OSB, Sektorizacija, code lists,
// DRZ, DJVSTR, KatOsb); ecWarningKomitentNotFound for an unknown client,
// ecWarningSektorizacijaNotFound without sectorisation for the client's type and domicile.
std::string GetOsbDetail(data::pool::TDM& dm, const std::string& request);
// Saves the client and its first category in one transaction.
void SaveOsbDetail(data::pool::TDM& dm, const std::string& request);

}  // namespace radod::services::branch
