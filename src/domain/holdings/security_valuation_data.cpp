// Per-unit valuation data of a security from its coupon schedule: the running coupon, the
// shift of its interest days, the interest by its method, the capitalised parts and the
// rounding code.
#include "domain/holdings/security_valuation_data.h"

#include <string>

#include "common/errors.h"
#include "common/text.h"
#include "data/numeric/rounding.h"
#include "domain/holdings/interest_periods.h"
#include "domain/orders/row_values.h"

namespace radod::domain::holdings {
namespace {

using orders::FloatOf;
using orders::IntOf;
using orders::TextOf;

std::string First(const std::string& code) {
  return code.empty() ? std::string() : code.substr(0, 1);
}

// Maps a decimal count to a rounding step: 1, 2 and 4 give 0.1, 0.01 and 0.0001, and any other
// count gives 1e-8. The value is narrowed to double before it is rounded to that multiple.
long double Rnd(long double value, int decimals) {
  const double step = decimals == 1 ? 0.1 : decimals == 2 ? 0.01 : decimals == 4 ? 0.0001 : 1e-8;
  return numeric::RoundToMultiple(step, static_cast<double>(value));
}

// Holds the fields of one KPN row that the valuation needs. p1 and p2 are the period bounds, taken
// from the market columns when ZDNDANTRG is set.
struct Coupon {
  int64_t sfKpn = 0, stKpn = 0, sfObd = 0, sfFrqObrPrp = 0, sfFrqInxPrp = 0;
  DateTime p1, p2;
  std::string sfObr, sfObm, sfInx, sfZkr;
  long double glv = 0, glvObr = 0, obrPrc = 0, obrObr = 0, obrPrpPrc = 0, inxPrpPrc = 0;
};

// The running coupon of the security on the day (sfKpn 0 when there is none).
Coupon RunningCoupon(data::db::Connection& connection, int64_t sfVp, DateTime day) {
  // A row qualifies in any of four ways. Its SfObr is 'D' and it ends on the day. It has no market
  // dates and its period holds the day, start inclusive and end exclusive. It has no market dates,
  // ZdnKpn is 'D' and it ends on the day. Or its market period holds the day with both ends
  // inclusive. Ordering by StKpn makes the lowest coupon number the one that is read.
  data::db::Query q(connection,
                    "SELECT K.*\nFROM KPN K\nWHERE\n  K.SfVp = :SfVp\n  AND\n  (\n"
                    "   (K.SfObr = 'D' AND K.ZdnDan = :Dan)OR\n"
                    "   (K.ZdnDanTrg IS NULL AND K.PrvDan <= :Dan AND K.ZdnDan > :Dan)OR\n"
                    "   (K.ZdnDanTrg IS NULL AND K.ZdnKpn = 'D' AND K.ZdnDan = :Dan)OR\n"
                    "   (K.ZdnDanTrg IS NOT NULL AND K.PrvDanTrg <= :Dan AND K.ZdnDanTrg >= :Dan)\n"
                    "  )\nORDER BY K.StKpn");
  q.Set("SfVp", sfVp).Set("Dan", day).Open();
  Coupon c;
  // Only the first row is used. With none, the default Coupon keeps sfKpn 0, which the caller
  // reads as no running coupon.
  if (!q.Next()) return c;
  c.sfKpn = IntOf(q.Get("SFKPN"));
  c.stKpn = IntOf(q.Get("STKPN"));
  // A non-null market end date switches both bounds to the market columns, so p1 and p2 never come
  // from different schedules.
  const bool market = !q.Get("ZDNDANTRG").IsNull();
  c.p1 = (market ? q.Get("PRVDANTRG") : q.Get("PRVDAN")).AsDateTime();
  c.p2 = (market ? q.Get("ZDNDANTRG") : q.Get("ZDNDAN")).AsDateTime();
  c.sfObr = TextOf(q.Get("SFOBR"));
  c.sfObm = TextOf(q.Get("SFOBM"));
  // Trimmed so that a blank code reads as empty. An empty sfInx means no index, and an empty sfZkr
  // turns on rounding in ApplyCoupon.
  c.sfInx = std::string(Trim(TextOf(q.Get("SFINX"))));
  c.sfZkr = std::string(Trim(TextOf(q.Get("SFZKR"))));
  c.sfObd = IntOf(q.Get("SFOBD"));
  c.sfFrqObrPrp = IntOf(q.Get("SFFRQOBRPRP"));
  c.sfFrqInxPrp = IntOf(q.Get("SFFRQINXPRP"));
  c.glv = FloatOf(q.Get("GLV"));
  c.glvObr = FloatOf(q.Get("GLVOBR"));
  c.obrPrc = FloatOf(q.Get("OBRPRC"));
  c.obrObr = FloatOf(q.Get("OBROBR"));
  c.obrPrpPrc = FloatOf(q.Get("OBRPRPPRC"));
  c.inxPrpPrc = FloatOf(q.Get("INXPRPPRC"));
  return c;
}

struct PeriodicMethod {
  char kind;  // 'K' compound, 'R' simple
  int mode;
};

// A case-sensitive lookup of the first coupon letter, so "o" and "O" are separate entries even
// where they map to the same pair. A letter not in the table returns false, which sends
// ApplyCoupon to its non-periodic branch.
bool PeriodicMethodOf(const std::string& code, PeriodicMethod& method) {
  static const std::pair<const char*, PeriodicMethod> kMethods[] = {
      {"M", {'K', 5}},  {"O", {'K', 1}}, {"P", {'K', 9}}, {"R", {'R', 1}},
      {"X", {'K', 2}},  {"Z", {'K', 3}}, {"a", {'R', 8}}, {"d", {'K', 7}},
      {"g", {'K', 10}}, {"k", {'K', 4}}, {"l", {'R', 2}}, {"m", {'K', 6}},
      {"o", {'K', 1}},  {"r", {'R', 1}}, {"x", {'R', 2}}, {"z", {'R', 3}}};
  for (const auto& [name, m] : kMethods)
    if (code == name) return method = m, true;
  return false;
}

// Interest of one period on the base principal without an index (the revaluation is then 0).
long double PeriodInterest(const PeriodicMethod& method, bool rounding, int basis, long double rate,
                           long double base, DateTime to, DateTime from) {
  // A period whose start lies after its end earns nothing.
  if (from > to) return 0;
  const auto rnd2 = [&](long double v) { return rounding ? Rnd(v, 2) : v; };
  switch (method.mode) {
    case 4:
    case 7:
    case 9:
      // These modes round the factor to 8 decimals before multiplying by the base, then round the
      // product to 2 decimals when rounding is on. For example, base 1000 with factor 0.0123456789
      // gives 0.01234568, then 12.34568, then 12.35.
      return rnd2(base * Rnd(CompoundFactor(basis, to, from, rate), 8));
    case 10:
      return rnd2(base * SimpleFactor(basis, to, from, rate));
    case 5:
    case 6:
      return 0;  // the growth product of an index stays 1 without one
    // The remaining modes apply the compound or simple factor by kind, unrounded. Only mode 8 with
    // rounding on rounds the result, to 1 decimal.
    default: {
      const long double interest =
          base * (method.kind == 'K' ? CompoundFactor(basis, to, from, rate)
                                     : SimpleFactor(basis, to, from, rate));
      return (method.mode == 8 && rounding) ? Rnd(interest, 1) : interest;
    }
  }
}

void ApplyCoupon(const Coupon& c, DateTime day, SecurityValuationData& data) {
  const std::string method = First(c.sfObr), shift = First(c.sfObm);
  DateTime f = c.p1, l = c.p2, e = day;
  // The shift moves the counted days. "0" drops both the first and the last day of the period, "<"
  // only the first, and ">" only the last. Whenever the last day is dropped, the end day e is also
  // capped to the new last counted day. "=" keeps the stored bounds.
  if (shift == "0") {
    f = c.p1.AddDays(1), l = c.p2.AddDays(-1), e = std::min(day, c.p2.AddDays(-1));
  } else if (shift == "<") {
    f = c.p1.AddDays(1);
  } else if (shift == ">") {
    l = c.p2.AddDays(-1), e = std::min(day, c.p2.AddDays(-1));
  } else if (shift != "=" && (method == "A" || method == "N" || method == "O" || method == "R")) {
    throw RadodError(ec::ErrorMejeKupona, {std::to_string(c.stKpn), data.krt});
  }
  // Counts both ends inclusively. With f on the 1st and l on the 31st the period has 31 days, and
  // a day on the 10th gives a share of 10/31.
  const int64_t periodDays = l.DaysSinceEpoch() + 1 - f.DaysSinceEpoch();
  // Only method A uses share. A period without days yields 0 instead of dividing by zero.
  const long double share =
      periodDays > 0
          ? static_cast<long double>(e.DaysSinceEpoch() + 1 - f.DaysSinceEpoch()) / periodDays
          : 0;
  // Rounding is on when sfZkr is empty or "#". The codes "1" and "2" instead round every amount at
  // the end, and any other code leaves the amounts unrounded.
  const bool rounding = c.sfZkr.empty() || c.sfZkr == "#";

  long double g = 0, interest = 0, revaluation = 0;
  PeriodicMethod periodic{};
  if (PeriodicMethodOf(method, periodic)) {
    if (!c.sfInx.empty()) throw RadodError(ec::NotImplemented, {"indeksirani kupon " + data.krt});
    g = c.glv;
    // When the end day equals the coupon's stored start date, the interest stays 0.
    if (e != c.p1)
      interest =
          PeriodInterest(periodic, rounding, static_cast<int>(c.sfObd), c.obrPrc, c.glv, e, f);
    long double glvTrn = g;
    long double obrPrp = 0;
    // With sfFrqObrPrp equal to 1, the given percentage of the interest is capitalised into the
    // current principal and taken out of the accrued interest. For example, interest 10 at 20 %
    // adds 2 to glvTrn and leaves obrTrn at 8.
    if (c.sfFrqObrPrp == 1) obrPrp = c.obrPrpPrc * interest / 100, glvTrn += obrPrp;
    data.glvTrn = static_cast<double>(glvTrn);
    data.obrTrn = static_cast<double>(interest - obrPrp);
    data.revTrn = 0;
    data.glvOsn = data.glvTrn;
  } else {
    // Methods 0 and N keep the coupon principal with no interest. A accrues obrObr pro rata by
    // share. D takes the security's nominal as the principal.
    if (method == "0" || method == "N") {
      g = c.glv;
    } else if (method == "A") {
      g = c.glv;
      interest = c.obrObr * share;
    } else if (method == "D") {
      g = data.glvNmn;
    } else if (method == "K" || method == "#" || method == "G") {
      throw RadodError(ec::NotImplemented, {"kupon " + c.sfObr + " " + data.krt});
    } else {
      throw RadodError(ec::ErrorMissingNacObrVP, {data.krt, std::to_string(c.stKpn)});
    }
    data.glvTrn = data.glvOsn = static_cast<double>(g);
    data.obrTrn = static_cast<double>(interest);
    data.revTrn = static_cast<double>(revaluation);
  }
  // Codes "1" and "2" round the principals, the interest, the revaluation and the price nominal to
  // that many decimals once the branch has set them.
  if (!rounding && (c.sfZkr == "1" || c.sfZkr == "2")) {
    const int n = c.sfZkr == "1" ? 1 : 2;
    data.glvTrn = Rnd(data.glvTrn, n), data.glvOsn = Rnd(data.glvOsn, n);
    data.obrTrn = Rnd(data.obrTrn, n), data.revTrn = Rnd(data.revTrn, n);
    data.glvTcjTrn = Rnd(data.glvTcjTrn, n);
  }
}

}  // namespace

SecurityValuationData ReadSecurityValuationData(data::db::Connection& connection, int64_t sfVp,
                                                DateTime day) {
  data::db::Query q(connection,
                    "SELECT V.SfVp, V.Krt, V.GlvNmn, V.SfGlvEnt, V.SfVltNmn, V.SfVln,\n"
                    "F.SfFin, F.SfLst, F.SfFis\nFROM SFVP V, FIN F\nWHERE V.SfFin = F.SfFin\n"
                    "AND V.SfVP = :SFVP");
  q.Set("SFVP", sfVp).Open();
  // A missing join row is ambiguous, so a second query tells the cases apart. If the security row
  // exists, its instrument is missing; otherwise the security itself is.
  if (!q.Next()) {
    // A security without a financial instrument row still has its own row to name.
    data::db::Query s(connection, "SELECT Krt FROM SFVP WHERE SfVp = :SFVP");
    s.Set("SFVP", sfVp).Open();
    if (s.Next()) throw RadodError(ec::ErrorMissingFinInstrument, {TextOf(s.Get("KRT"))});
    throw RadodError(ec::ErrorMissingVP, {std::to_string(sfVp)});
  }
  SecurityValuationData data;
  data.sfVp = sfVp;
  data.krt = TextOf(q.Get("KRT"));
  data.sfGlvEnt = std::string(Trim(TextOf(q.Get("SFGLVENT"))));
  const std::string sfVltNmn(Trim(TextOf(q.Get("SFVLTNMN"))));
  const std::string sfLst = TextOf(q.Get("SFLST"));
  // The price unit is required, a "%" unit also needs a nominal currency, and the instrument code
  // must not be blank.
  if (data.sfGlvEnt.empty()) throw RadodError(ec::ErrorMissingEnotaGlavnice, {data.krt});
  if (data.sfGlvEnt == "%" && sfVltNmn.empty())
    throw RadodError(ec::ErrorMissingNominalnaValuta, {data.krt});
  if (Trim(TextOf(q.Get("SFFIN"))).empty())
    throw RadodError(ec::ErrorMissingFinInstrument, {data.krt});
  data.sfVlt = data.sfGlvEnt == "%" ? sfVltNmn : data.sfGlvEnt;
  data.sfVlnVp = std::string(Trim(TextOf(q.Get("SFVLN"))));
  // An empty rate list becomes "0".
  if (data.sfVlnVp.empty()) data.sfVlnVp = "0";
  data.sfFis = TextOf(q.Get("SFFIS"));
  data.glvNmn = FloatOf(q.Get("GLVNMN"));
  data.glvTcjTrn = data.sfGlvEnt == "%" ? 100 : data.glvNmn;
  // Without a running coupon the principal per unit is the nominal.
  data.glvTrn = data.glvOsn = data.glvNmn;
  // Only listing kinds D, K and k look up a coupon. Every other kind keeps the nominal as the
  // principal, with zero interest and zero revaluation.
  if (sfLst == "D" || sfLst == "K" || sfLst == "k") {
    const Coupon coupon = RunningCoupon(connection, sfVp, day);
    data.sfKpn = coupon.sfKpn;
    if (coupon.sfKpn != 0) ApplyCoupon(coupon, day, data);
  }
  return data;
}

}  // namespace radod::domain::holdings
