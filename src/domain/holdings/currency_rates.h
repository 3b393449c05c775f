// Exchange rates and periods of the holdings and fee calculations: the euro changeover row
// (home currency and home cash position), the accounting period of a day and the latest rate
// of a currency in a rate list on a day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/date_time.h"
#include "data/db/connection.h"

namespace radod::domain::holdings {

struct EuroChangeoverRow {
  DateTime danOd;         // the changeover date (the zero date without a row)
  std::string sfVltFrom;  // the home currency code from the changeover on
  int64_t sfVpFrom = 0;   // the home cash position
  // The one-letter home currency of the day: sfVltFrom from the changeover on, "S" before.
  std::string HomeCurrency(DateTime day) const;
};

EuroChangeoverRow ReadEuroChangeover(data::db::Connection& connection);

// The accounting period (OBD) in force on the day; null when there is none.
data::Value AccountingPeriodOf(data::db::Connection& connection, DateTime day);

// The latest rate row (Tcj, Stv) of the currency in the list on or before the day with both
// above 0; none without one.
struct RateRow {
  double tcj = 0;
  double stv = 0;
};
std::optional<RateRow> LatestRateRow(data::db::Connection& connection, const std::string& sfVln,
                                     const std::string& sfVlt, DateTime day);

// Tcj ÷ Stv of the latest rate of the currency in the list on or before the day with both
// above 0; none without one.
std::optional<double> LatestRate(data::db::Connection& connection, const std::string& sfVln,
                                 const std::string& sfVlt, DateTime day);

// 1 for the home currency of the day, otherwise the latest rate; none without one.
std::optional<double> RateOrHome(data::db::Connection& connection, const EuroChangeoverRow& euro,
                                 const std::string& sfVln, const std::string& sfVlt, DateTime day);

}  // namespace radod::domain::holdings
