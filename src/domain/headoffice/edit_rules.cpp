// The head office's screen modes and the take-over of packages.
#include "domain/headoffice/edit_rules.h"

#include "common/errors.h"
#include "data/db/transaction_scope.h"
#include "domain/orders/net_paket_bodm.h"
#include "domain/orders/row_values.h"

namespace radod::domain::headoffice {

using data::Value;
using orders::RequestOf;
using orders::TextOf;

std::string ScreenMode(EditVariant variant, const std::string& status, const std::string& owner,
                       const std::string& clerk) {
  bool open = false;
  switch (variant) {
    case EditVariant::Package:
      open = status != "Z";
      break;
    case EditVariant::History:
      open = status == "0" || status == "V";
      break;
    case EditVariant::Order:
      open = status == "V";
      break;
  }
  return open && owner == clerk ? "EDIT" : "BROWSE";
}

bool TakeOverPackage(data::pool::TDM& dm, int64_t idNetPaket, std::optional<int64_t> newIdPog) {
  data::db::TransactionScope transaction(dm.dbKiv());
  // The claim: a second clerk's write waits for this one and then finds the package taken.
  data::db::Query claim(dm.dbKiv(),
                        "UPDATE NETPAKET SET USRPRJ = :USR, STATUS = 'O' WHERE IDNETPAKET = "
                        ":IDNETPAKET AND (STATUS IS NULL OR STATUS <> 'Z') AND (USRPRJ IS NULL OR "
                        "USRPRJ = '' OR USRPRJ = :USR)");
  claim.Set("USR", dm.Usr).Set("IDNETPAKET", idNetPaket);
  if (claim.Execute() != 1) return false;
  std::vector<std::pair<std::string, Value>> fields = {
      {"IdNetPaket", Value(idNetPaket)}, {"UsrPrj", Value(dm.Usr)}, {"Status", Value("O")}};
  if (newIdPog) fields.emplace_back("IdPog", Value(*newIdPog));
  orders::TNETPaketBODM(&dm).SavePaket(RequestOf(fields), "");
  transaction.Commit();
  return true;
}

void UnlockPackage(data::pool::TDM& dm, int64_t idNetPaket) {
  data::db::TransactionScope transaction(dm.dbKiv());
  // Holds the package row, so that a finishing cannot land between the status read and the
  // release (which would empty the owner of a finished package).
  data::db::Query hold(dm.dbKiv(),
                       "UPDATE NETPAKET SET STATUS = STATUS WHERE IDNETPAKET = :IDNETPAKET");
  hold.Set("IDNETPAKET", idNetPaket);
  if (hold.Execute() != 1) throw RadodError(ec::InternalError);
  orders::TNETPaketBODM packages(&dm);
  if (!packages.LocatePaket(idNetPaket)) throw RadodError(ec::InternalError);
  const bool finished = TextOf(packages.FieldValue("STATUS")) == "Z";
  const Value owner = finished ? packages.FieldValue("USRPRJ") : Value("");
  packages.SavePaket(RequestOf({{"IdNetPaket", Value(idNetPaket)}, {"UsrPrj", owner}}), "");
  transaction.Commit();
}

}  // namespace radod::domain::headoffice
