// Derived fields of cash-account rows, with the bank and kind names read once per code.
#include "domain/accounts/account_lookups.h"

#include "data/db/connection.h"
#include "datapacket/packet_writer.h"
#include "domain/accounts/account_rules.h"
#include "domain/orders/calculated_fields.h"
#include "domain/orders/row_values.h"

namespace radod::domain::accounts {

using data::Value;
using orders::IntOf;
using orders::TextOf;

std::string AccountLookups::BankName(int64_t sfOsbBnk) {
  // Each object caches per code, misses included, so a code is queried at most once per
  // AccountLookups.
  auto found = banks_.find(sfOsbBnk);
  if (found != banks_.end()) return found->second;
  data::db::Query q(dm_.dbKiv(), "SELECT NZV, IME FROM OSB WHERE SFOSB = :SFOSB");
  q.Set("SFOSB", sfOsbBnk).Open();
  // The name is the bank's NZV and IME joined with a blank. An unknown code caches an empty name.
  std::string name = q.Next() ? TextOf(q.Get(size_t{0})) + " " + TextOf(q.Get(size_t{1})) : "";
  return banks_[sfOsbBnk] = name;
}

std::string AccountLookups::KindName(const std::string& sfRcv) {
  auto found = kinds_.find(sfRcv);
  if (found != kinds_.end()) return found->second;
  data::db::Query q(dm_.dbKiv(), "SELECT NZV FROM RCV WHERE SFRCV = :SFRCV");
  q.Set("SFRCV", sfRcv).Open();
  // An unknown kind caches an empty name as well.
  std::string name = q.Next() ? TextOf(q.Get(size_t{0})) : "";
  return kinds_[sfRcv] = name;
}

std::string AccountRowsPacket(data::pool::TDM& dm, data::DataSet& rows, bool orders,
                              bool extraUid) {
  // An empty data set gives an empty string, not an empty packet.
  if (rows.IsEmpty()) return {};
  AccountLookups lookups(dm);
  const bool pooLabel = orders && rows.FindField("RCNPOO") >= 0;
  // The order of these fields must match the order in which the row callback below appends its
  // values.
  std::vector<data::FieldDef> extra = {orders::TextField("SfOsbBnkLKP", 120),
                                       orders::TextField("SfRcvLKP", 80)};
  if (pooLabel) extra.push_back(orders::TextField("RcnPooLkp", 20));
  if (extraUid) extra.push_back(orders::TextField("UIDRCN", 30));
  extra.push_back(orders::TextField("Rcn4443", 50));
  data::DataSet copy = orders::WithCalculatedFields(rows, extra, [&](data::DataSet& row) {
    std::vector<Value> v;
    const int64_t bank = IntOf(row.Get("SFOSBBNK"));
    // A bank code of 0 gives an empty name without a query.
    v.emplace_back(bank == 0 ? std::string() : lookups.BankName(bank));
    std::string kind = lookups.KindName(TextOf(row.Get("SFRCV")));
    // The fallback name applies only when orders is set.
    if (kind.empty() && orders) kind = "TRANSAKCIJSKI RAČUN";
    v.emplace_back(kind);
    if (pooLabel)
      v.emplace_back(std::string(TextOf(row.Get("RCNPOO")) == "D" ? "Poobl. oseba" : "Komitent"));
    if (extraUid) {
      const int64_t sfRcn = IntOf(row.Get("SFRCN"));
      // For example, SFRCN 15 gives "R15", and SFRCN 0 with IDNETRCN 7 gives "N7".
      v.emplace_back(sfRcn != 0 ? "R" + std::to_string(sfRcn)
                                : "N" + std::to_string(IntOf(row.Get("IDNETRCN"))));
    }
    v.emplace_back(DisplayAccount(TextOf(row.Get("IBAN")), TextOf(row.Get("RCN"))));
    return v;
  });
  return datapacket::WritePacket(copy);
}

}  // namespace radod::domain::accounts
