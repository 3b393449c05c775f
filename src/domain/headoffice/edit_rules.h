// Whether a head-office clerk may change what a screen shows ("EDIT") or only look ("BROWSE"),
// and the taking over of a free package as one conditional write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/pool/tdm.h"

namespace radod::domain::headoffice {

enum class EditVariant {
  Package,  // package not finished ("Z") and owned by the clerk
  History,  // package new or entered ("0", "V") and owned by the clerk
  Order,    // order (or right of a third party) entered ("V") and its package owned by the clerk
};

// "EDIT" or "BROWSE". status is the package's for the package and history variants, the
// order's (or right's) for the order variant; owner is the package's UsrPrj.
std::string ScreenMode(EditVariant variant, const std::string& status, const std::string& owner,
                       const std::string& clerk);

// Takes the package into processing for the clerk: status "O" and UsrPrj = the clerk, written
// only while the package is not finished and is free or the clerk's already, in one write that
// every server sees. newIdPog (when given) becomes the package's contract in the same write.
// The change goes through the package save, with its audit entry. Answers whether the clerk
// now owns the package; false when another clerk holds it or it is finished.
bool TakeOverPackage(data::pool::TDM& dm, int64_t idNetPaket, std::optional<int64_t> newIdPog);

// Frees a package taken over (UsrPrj empty) unless it is finished; for a finished one the save
// writes the unchanged owner. ecInternalError when the package does not exist.
void UnlockPackage(data::pool::TDM& dm, int64_t idNetPaket);

}  // namespace radod::domain::headoffice
