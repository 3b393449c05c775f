// The account transfer and the applying of authorised persons as one unit of work.
#include "domain/persons/package_acceptance.h"

#include "data/db/transaction_scope.h"
#include "domain/accounts/net_rcn_bodm.h"
#include "domain/orders/row_values.h"
#include "domain/persons/net_poo_bodm.h"

namespace radod::domain::persons {

void ApplyPackageAccountsAndPersons(data::pool::TDM& dm, int64_t idNetPaket) {
  data::db::TransactionScope transaction(dm.dbKiv());
  accounts::TNETRCNBODM(&dm).TransferAccounts(std::to_string(idNetPaket));
  data::db::Query q(dm.dbKiv(), "SELECT IDPOG FROM NETPAKET WHERE IDNETPAKET = :IDNETPAKET");
  q.Set("IDNETPAKET", idNetPaket).Open();
  const int64_t idPog = q.Next() ? orders::IntOf(q.Get(size_t{0})) : 0;
  q.Close();
  TNETPOOBODM(&dm).ApplyPooOrders(idNetPaket, idPog);
  transaction.Commit();
}

}  // namespace radod::domain::persons
