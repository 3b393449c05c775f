// TRGTBODM, the rights module: whether a user holds a right code directly (RGT) or through one
// of the user's groups (GRPUSR, GRPRGT), with the refusal that names the right from SFRGT.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "data/bo/tbodm.h"
#include "data/query/filter_table.h"
#include "data/query/uni_query.h"
#include "security/rights/rights_checker.h"

namespace radod::security {

class TRGTBODM : public data::bo::TBODM {
 public:
  // Bound to the call's connection module (which must outlive the module).
  explicit TRGTBODM(data::pool::TDM* dm);

  // Whether user holds right. Answers are remembered per right for as long as the module
  // lives and the user stays the same (a check for another user forgets them first). With
  // raise set, a missing right fails with ecAccessDenied naming the right as SFRGT names it
  // (an empty name for a code SFRGT does not know).
  bool CheckRightFor(std::string_view right, std::string_view user, bool raise);
  // CheckRightFor with the user of the call context.
  bool CheckRight(std::string_view right, bool raise);
  // The database lookup for the user of the last CheckRightFor: a row of RGT for the user and
  // the right, else a row of GRPRGT for the right and one of the user's groups (GRPUSR, in
  // group order). The data text is not used.
  bool rgtCheck(std::string_view right, std::string_view data);

  data::query::TFilter& tRGT() { return tRGT_; }

 private:
  void LoadRightNames();
  void OpenTables();
  void CloseTables();

  data::query::TFilter tRGT_;
  data::query::TFilter tGRPUSR_;
  data::query::TFilter tGRPRGT_;
  data::query::TDMQuery qSFRGT_;
  TRights1 rights_;
  std::optional<std::string> user_;
  std::optional<std::map<std::string, std::string, std::less<>>> rightNames_;
};

}  // namespace radod::security
