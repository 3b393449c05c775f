// Exchange rates, accounting periods and the euro changeover row.
#include "domain/holdings/currency_rates.h"

#include "common/text.h"
#include "data/value.h"
#include "domain/orders/row_values.h"

namespace radod::domain::holdings {

// The changeover day itself already counts as the new period, and every earlier day answers "S".
// Without a changeover row, danOd is the zero date, so every later day answers sfVltFrom, which is
// then empty.
std::string EuroChangeoverRow::HomeCurrency(DateTime day) const {
  return day >= danOd ? sfVltFrom : std::string("S");
}

// Only the first row marked 'ES' is used. With no such row, the answer is the zero date, an empty
// code and position 0. A null DANOD also keeps the zero date. The date is cut to its day part so
// that it compares cleanly with day values.
EuroChangeoverRow ReadEuroChangeover(data::db::Connection& connection) {
  EuroChangeoverRow row;
  row.danOd = data::ZeroDate();
  data::db::Query q(connection, "SELECT * FROM EUROOBD\nWHERE OZNAKA = 'ES'");
  q.Open();
  if (!q.Next()) return row;
  if (!q.Get("DANOD").IsNull()) row.danOd = q.Get("DANOD").AsDateTime().DateOnly();
  row.sfVltFrom = std::string(Trim(orders::TextOf(q.Get("SFVLTFROM"))));
  row.sfVpFrom = orders::IntOf(q.Get("SFVPFROM"));
  return row;
}

// MAX picks the latest period starting on or before the day. An aggregate without GROUP BY still
// returns one row, so a day before every period yields the database null. The empty Value is
// returned only when no row comes back at all.
data::Value AccountingPeriodOf(data::db::Connection& connection, DateTime day) {
  data::db::Query q(connection, "SELECT MAX(IDOBD) AS MAX_IDOBD FROM OBD WHERE DAN <= :DAN");
  q.Set("DAN", day).Open();
  return q.Next() ? q.Get("MAX_IDOBD") : data::Value();
}

std::optional<RateRow> LatestRateRow(data::db::Connection& connection, const std::string& sfVln,
                                     const std::string& sfVlt, DateTime day) {
  // The inner query finds the latest day with a usable rate, and the outer one reads that day's
  // row. If several rows share that day, only the first one read is used.
  data::db::Query q(connection,
                    "SELECT Tcj, Stv\nFROM VLN V,\n(SELECT MAX(Dan) AS Dan\nFROM VLN\n"
                    "WHERE SfVln = :SFVLN\nAND SfVlt = :SFVLT\nAND Dan <= :DAN\nAND Tcj > 0\n"
                    "AND Stv > 0) T\nWHERE V.SfVln = :SFVLN\nAND V.SfVlt = :SFVLT\n"
                    "AND V.Dan = T.DAN\nAND V.Tcj > 0\nAND V.Stv > 0");
  q.Set("SFVLN", sfVln).Set("SFVLT", sfVlt).Set("DAN", day).Open();
  if (!q.Next()) return std::nullopt;
  return RateRow{orders::FloatOf(q.Get("TCJ")), orders::FloatOf(q.Get("STV"))};
}

std::optional<double> LatestRate(data::db::Connection& connection, const std::string& sfVln,
                                 const std::string& sfVlt, DateTime day) {
  const std::optional<RateRow> row = LatestRateRow(connection, sfVln, sfVlt, day);
  if (!row) return std::nullopt;
  // For example, Tcj 239.64 and Stv 100 give 2.3964. The query's Stv > 0 filter keeps this
  // division away from zero.
  return row->tcj / row->stv;
}

std::optional<double> RateOrHome(data::db::Connection& connection, const EuroChangeoverRow& euro,
                                 const std::string& sfVln, const std::string& sfVlt, DateTime day) {
  // The home currency of the day answers 1 without a lookup, even when its rate list has no row.
  if (sfVlt == euro.HomeCurrency(day)) return 1.0;
  return LatestRate(connection, sfVln, sfVlt, day);
}

}  // namespace radod::domain::holdings
