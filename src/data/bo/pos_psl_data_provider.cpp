// The trade-data provider: stored values, the home currency and rate conversion of a day, and
// the currency-rate and market-segment lookups.
#include "data/bo/pos_psl_data_provider.h"

#include "common/errors.h"
#include "data/bo/pos_query_provider.h"
#include "data/query/uni_query.h"
#include "settings/process_settings.h"

namespace radod::data::bo {
namespace {

// Finds the latest day on or before :DAN that has a positive Tcj and Stv for the currency and
// list, then returns that day's rows with the same conditions. CurrencyRate reads only the first
// row.
constexpr const char* kCurrencyRate =
    "SELECT Tcj, Stv FROM VLN V, (SELECT MAX(Dan) AS Dan FROM VLN WHERE SfVln = :SFVLN AND "
    "SfVlt = :SFVLT AND Dan <= :DAN AND Tcj > 0 AND Stv > 0) T\n"
    "WHERE V.SfVln = :SFVLN AND V.SfVlt = :SFVLT AND V.Dan = T.DAN AND V.Tcj > 0 AND V.Stv > 0";
// Finds the latest day on or before :Dan on which the security has a row not yet ended (DanPrk
// after :Dan, or null). Passing 0 for :SfTrg drops the market condition.
constexpr const char* kListedDay =
    "SELECT MAX(Dan) AS Dan FROM KTC WHERE (SfTrg = :SfTrg OR :SfTrg = 0) AND SfVp = :SfVp AND "
    "Dan <= :Dan AND (DanPrk > :Dan OR DanPrk IS NULL)";
// Finds the lowest market number with an open row for the security on :Dan. It is used only when
// the caller asked for any market.
constexpr const char* kFirstMarket =
    "SELECT MIN(SfTrg) AS SfTrg FROM KTC WHERE SfVp = :SfVp AND Dan <= :Dan AND (DanPrk > :Dan "
    "OR DanPrk IS NULL)";
// Matches the exact day found by kListedDay, not the day the caller asked for.
constexpr const char* kSegment =
    "SELECT SfSgt FROM KTC WHERE SfTrg = :SfTrg AND SfVp = :SfVp AND Dan = :Dan ORDER BY SfTrg, "
    "SfVp, Dan";

// Rates are inverted from this day on.
const DateTime kInvertedRatesFrom = DateTime::FromDate(2007, 1, 1);

// Runs the query with its text and parameters set, reads through read and closes it.
template <typename Read>
auto RunAndClose(query::TFQuery& lent, Read read) {
  // Closes the query when read returns and also when Open or read throws. This leaves the lent
  // query closed for the next lookup, which sets its own SQL.
  struct CloseGuard {
    query::TFQuery& q;
    ~CloseGuard() { q.Close(); }
  } closeGuard{lent};
  lent.Open();
  return read(lent);
}

}  // namespace

// Copies the trade data. Stores the query pointer without taking ownership; null is allowed until
// slot 12 or 13 is used.
void TPosPslDataProvider::Init(const PslTradeData& data, query::TFQuery* lent) {
  data_ = data;
  query_ = lent;
}

// Raises ecProviderNoQuery when Init was given no query or was never called.
query::TFQuery& TPosPslDataProvider::LentQuery() const {
  if (!query_) throw RadodError(ec::ProviderNoQuery);
  return *query_;
}

std::string TPosPslDataProvider::HomeCurrency(DateTime date) {
  return settings::EuroChangeover().CurrencyCode(date);
}

double TPosPslDataProvider::ConvertRate(DateTime date, double rate) {
  // The zero check avoids dividing by zero. For example, rate 4 on or after the cutoff gives 0.25,
  // rate 0 stays 0, and earlier dates keep 4.
  if (rate != 0 && date >= kInvertedRatesFrom) return 1 / rate;
  return rate;
}

double TPosPslDataProvider::CurrencyRate(const std::string& sfVln, const std::string& sfVlt,
                                         DateTime date) {
  // The list "E" answers 1 without touching the query, so it works even when no query was lent.
  if (sfVlt == "E") return 1;
  query::TFQuery& lent = LentQuery();
  lent.SetSQL(kCurrencyRate);
  lent.SetParam("SFVLN", sfVln).SetParam("SFVLT", sfVlt).SetParam("DAN", date);
  return RunAndClose(lent, [](query::TFQuery& q) -> double {
    // No row, or a zero Stv, gives 0 instead of a division by zero. For example, Tcj 150 and Stv
    // 100 give 1.5.
    if (q.IsEmpty()) return 0;
    const double stv = q.Get("STV").AsFloat();
    if (stv == 0) return 0;
    return q.Get("TCJ").AsFloat() / stv;
  });
}

bool TPosPslDataProvider::MarketSegment(int64_t sfTrg, int64_t sfVp, DateTime date,
                                        std::string& segment) {
  // Cleared first, so every false result leaves the segment empty.
  segment.clear();
  query::TFQuery& lent = LentQuery();
  lent.SetSQL(kListedDay);
  lent.SetParam("SfTrg", sfTrg).SetParam("SfVp", sfVp).SetParam("Dan", date);
  const DateTime day = RunAndClose(
      lent, [](query::TFQuery& q) { return q.IsEmpty() ? ZeroDate() : q.Get("DAN").AsDateTime(); });
  // A day that is not after ZeroDate means the security is not listed on or before the date.
  if (!(day > ZeroDate())) return false;
  // For any market (0), the lowest listed market number stands in for sfTrg in the segment query.
  if (sfTrg == 0) {
    lent.SetSQL(kFirstMarket);
    lent.SetParam("SfVp", sfVp).SetParam("Dan", date);
    sfTrg = RunAndClose(lent, [](query::TFQuery& q) -> int64_t {
      return q.IsEmpty() ? 0 : q.Get("SFTRG").AsInt();
    });
    if (sfTrg == 0) return false;
  }
  lent.SetSQL(kSegment);
  lent.SetParam("SfTrg", sfTrg).SetParam("SfVp", sfVp).SetParam("Dan", day);
  // Returns true, with the segment set, only when a segment row exists for the market, security
  // and listed day.
  return RunAndClose(lent, [&segment](query::TFQuery& q) {
    if (q.IsEmpty()) return false;
    segment = q.Get("SFSGT").AsString();
    return true;
  });
}

std::string TPosPslDataProvider::Warning(const Message& code,
                                         std::initializer_list<std::string_view> args) {
  return WarningText(code, args);
}

}  // namespace radod::data::bo
