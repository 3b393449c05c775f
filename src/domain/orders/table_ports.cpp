// The table-level seams of the order modules.
#include "domain/orders/table_ports.h"

#include "data/db/connection.h"
#include "domain/accounts/net_rcn_bodm.h"
#include "security/actionlog/act_bodm.h"

namespace radod::domain::orders {
namespace {

using data::Value;

std::string Text(const Value& v) { return v.IsNull() ? std::string() : v.AsString(); }

}  // namespace

// Nothing when the client row is missing. An empty string when the row exists but its code is
// null.
std::optional<std::string> TableClientPort::ConsentCode(int64_t sfOsb) {
  data::db::Query q(dm_.dbKiv(), "SELECT SFSGS FROM OSB WHERE SFOSB=:SFOSB");
  q.Set("SFOSB", sfOsb).Open();
  if (!q.Next()) return std::nullopt;
  return Text(q.Get(size_t{0}));
}

// An empty code and a missing time are both written as NULL. The number of updated rows is not
// checked.
void TableClientPort::SaveConsent(int64_t sfOsb, const std::string& sfSgs,
                                  std::optional<DateTime> sgsTime) {
  data::db::Query q(dm_.dbKiv(),
                    "UPDATE OSB SET SFSGS = :SFSGS, SGSTIME = :SGSTIME WHERE SFOSB = :SFOSB");
  q.Set("SFSGS", sfSgs.empty() ? Value() : Value(sfSgs));
  q.Set("SGSTIME", sgsTime ? Value(*sgsTime) : Value());
  q.Set("SFOSB", sfOsb);
  q.Execute();
}

std::optional<std::string> TableClientPort::ClientKind(int64_t sfOsb) {
  data::db::Query q(dm_.dbKiv(), "SELECT SFSOS FROM OSB WHERE SFOSB=:SFOSB");
  q.Set("SFOSB", sfOsb).Open();
  if (!q.Next()) return std::nullopt;
  return Text(q.Get(size_t{0}));
}

std::string TableClientPort::FullName(int64_t sfOsb) {
  data::db::Query q(dm_.dbKiv(), "SELECT nzv, ime FROM osb  WHERE sfosb = :id ");
  q.Set("id", sfOsb).Open();
  // An unknown client gives empty text. Otherwise the result is "nzv ime", with the space present
  // even when one part is empty.
  if (!q.Next()) return {};
  return Text(q.Get("nzv")) + " " + Text(q.Get("ime"));
}

std::optional<int64_t> TableCashAccountPort::AccountOfCashOrder(int64_t idNetRcn) {
  accounts::TNETRCNBODM orders(&dm_);
  // Nothing when the cash-account order is not found or its SFRCN is null.
  if (!orders.LocateNetRcn(idNetRcn)) return std::nullopt;
  const Value& sfRcn = orders.tNETRCN().Get("SFRCN");
  if (sfRcn.IsNull()) return std::nullopt;
  return sfRcn.AsInt();
}

double TableCurrencyPort::ExchangeRate(const std::string& sfVln, const std::string& sfVlt,
                                       DateTime day) {
  // The newest rate of the list on or before the day, per unit (STV units quoted together).
  data::db::Query q(
      dm_.dbKiv(),
      "SELECT TCJ, STV FROM VLN WHERE SFVLN = :SFVLN AND SFVLT = :SFVLT AND DAN <= :DAN "
      "ORDER BY DAN DESC");
  // Only the date part of the day is compared, so every rate of that day counts.
  q.Set("SFVLN", sfVln).Set("SFVLT", sfVlt).Set("DAN", day.DateOnly()).Open();
  if (!q.Next()) return 0;
  const Value tcj = q.Get("TCJ"), stv = q.Get("STV");
  if (tcj.IsNull()) return 0;
  // The rate is per one unit: TCJ 250 quoted for STV 100 gives 2.5. A null or non-positive STV
  // counts as 1. No rate, or a null TCJ, gives 0.
  const double units = stv.IsNull() || stv.AsFloat() <= 0 ? 1.0 : stv.AsFloat();
  return tcj.AsFloat() / units;
}

}  // namespace radod::domain::orders
