// The creation of cancellation and change orders.
#include "domain/orders/order_screen_cancel.h"

#include <set>

#include "common/errors.h"
#include "common/text.h"
#include "data/db/transaction_scope.h"
#include "data/query/uni_query.h"
#include "domain/orders/database_time.h"
#include "domain/orders/row_values.h"

namespace radod::domain::orders {

using data::Value;

// Only transaction codes N and P qualify, and only while the status is V, P or B.
bool IsStornable(const std::string& transakcija, const std::string& status) {
  return (transakcija == "N" || transakcija == "P") &&
         (status == "V" || status == "P" || status == "B");
}

int64_t CreateCancelOrChange(TNETNRCBODM& orders, int64_t idNetNrc, int64_t newIdNetPaket,
                             CancelKind kind) {
  data::pool::TDM& dm = *orders.DM();
  if (!orders.LocateOrder(idNetNrc)) throw RadodError(ec::InternalError);
  data::query::TFilter& table = orders.tNETNRC();
  // The source edit and the new row's insert share one transaction. The commit is reached only
  // after both posts have succeeded.
  data::db::TransactionScope transaction(dm.dbKiv());
  // The source is marked before the snapshot below is taken. Because SFSNR is not in kLeft, the
  // change copy therefore carries SFSNR "C" as well.
  if (kind == CancelKind::Change) {
    table.Edit();
    table.Set("SFSNR", "C");
    table.Set("OPOMBA", "Sprememba naročila.");
    try {
      table.Post();
    } catch (...) {
      table.Cancel();
      throw;
    }
  }
  // The source row as it now stands.
  std::vector<std::pair<std::string, Value>> source;
  // Names are upper-cased so that the upper-case lookups below find the columns whatever case the
  // field definitions use.
  for (const data::FieldDef& def : table.Fields())
    source.emplace_back(ToUpperAscii(def.name), table.Get(def.name));
  // A column missing from the snapshot reads as a null value.
  auto sourceValue = [&](const std::string& name) {
    for (const auto& [column, value] : source)
      if (column == name) return value;
    return Value();
  };
  const DatabaseTime now = DatabaseTimeWithMillis(dm.dbKiv());
  table.Append();
  try {
    // A cancellation copies only the order's identity (IDNRC, STNRC, OPOMBAC) and its original
    // entry time, and it is marked "S".
    if (kind == CancelKind::Cancel) {
      for (const char* column : {"IDNRC", "STNRC", "OPOMBAC"})
        table.Set(column, sourceValue(column));
      table.Set("VNESENO", sourceValue("VNESENO"));
      table.Set("VNESENOMILLS", sourceValue("VNESENOMILLS"));
      table.Set("SFSNR", "S");
      table.Set("OPOMBA", "Preklic naročila.");
    } else {
      // A change copies every other column of the source. It leaves out these ones, and its entry
      // time is set to the database time read above.
      static const std::set<std::string> kLeft = {"IDNETNRC", "VNESENO", "VNESENOMILLS",
                                                  "IDNRC",    "STNRC",   "OPOMBAC"};
      for (const auto& [column, value] : source)
        if (!kLeft.count(column)) table.Set(column, value);
      table.Set("VNESENO", now.full);
      table.Set("VNESENOMILLS", now.millis);
      table.Set("OPOMBA", "Novo naročilo - sprememba.");
    }
    // Both kinds go into the new package with status V and STNRCINT "0". IDNETNRCGEN points back
    // to the source order.
    table.Set("IDNETPAKET", newIdNetPaket);
    table.Set("STATUS", "V");
    table.Set("STNRCINT", "0");
    if (kind == CancelKind::Change) orders.AssignInternalNumber();
    table.Set("IDNETNRCGEN", idNetNrc);
    table.Post();
  } catch (...) {
    table.Cancel();
    throw;
  }
  // The id is read from the posted row before the commit.
  const int64_t id = IntOf(table.Get("IDNETNRC"));
  transaction.Commit();
  return id;
}

}  // namespace radod::domain::orders
