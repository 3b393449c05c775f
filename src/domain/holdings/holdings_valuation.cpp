// The valuation of a contract's holdings on a day: positions and cash summed from the holding
// movements of the accounting period, each valued at its latest price on its valuation market
// with accrued interest, converted into the home currency.
#include "domain/holdings/holdings_valuation.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/errors.h"
#include "common/text.h"
#include "datapacket/packet_writer.h"
#include "domain/holdings/currency_rates.h"
#include "domain/holdings/dog_bodm.h"
#include "domain/holdings/security_valuation_data.h"
#include "domain/orders/row_values.h"
#include "domain/securities/vpshst_bodm.h"

namespace radod::domain::holdings {
namespace {

using data::FieldDef;
using data::FieldType;
using data::Value;
using orders::FloatOf;
using orders::IntOf;
using orders::TextOf;

// Rate switches on this day: a 'D' or 'E' currency is read from the 'D' list before it and from
// the 'E' list on and after it.
const DateTime kEuroDay = DateTime::FromDate(2002, 1, 1);
// From this day on, Tcj is taken as is and Factor inverts it. Before it, the rate is Tcj ÷ Stv and
// serves as the factor directly.
const DateTime kUnitRateDay = DateTime::FromDate(2007, 1, 1);
constexpr double kMarkToEuro = 1.95583;

// One valued row, in the order of the packet's fields.
struct Position {
  std::string krt, nzv, isin, sfDjv, sfZrr, sfGlvEnt, sfFis, krtEnt;
  int64_t sfVp = 0, idPog = 0, zap = 0;
  double vp = 0, zst = 0, cena = 0, vrednost = 0, vrd1 = 0, obr = 0, obresti = 0, znesekSit = 0,
         ter = 0, obv = 0;
  std::optional<DateTime> danTcn;
};

// LoadRow takes values by position, so this order must match RowValues element for element. A new
// field needs its value at the same index there.
std::vector<FieldDef> PacketFields() {
  const auto text = [](const char* name, int size) {
    return FieldDef{name, FieldType::String, size};
  };
  const auto number = [](const char* name) { return FieldDef{name, FieldType::Float}; };
  return {text("Krt", 10),
          text("Nzv", 80),
          text("ISIN", 12),
          {"SfVp", FieldType::Int32},
          {"IdPog", FieldType::Int32},
          {"IdPogDpt", FieldType::Int32},
          text("SfDjv", 1),
          text("SfZrr", 1),
          text("SfGlvEnt", 1),
          number("Vp"),
          number("Zst"),
          number("Cena"),
          number("Vrednost"),
          number("Vrd1"),
          number("Obr"),
          number("Obresti"),
          number("ZnesekSIT"),
          {"DanTcn", FieldType::Date},
          text("SfFis", 1),
          text("KrtEnt", 10),
          number("Ter"),
          number("Obv"),
          {"Zap", FieldType::Int32}};
}

// IdPogDpt is always loaded as null. DanTcn stays null unless Appraise found a price on the
// valuation market.
std::vector<Value> RowValues(const Position& p) {
  return {p.krt,      p.nzv,       p.isin,
          p.sfVp,     p.idPog,     Value(),
          p.sfDjv,    p.sfZrr,     p.sfGlvEnt,
          p.vp,       p.zst,       p.cena,
          p.vrednost, p.vrd1,      p.obr,
          p.obresti,  p.znesekSit, p.danTcn ? Value(*p.danTcn) : Value(),
          p.sfFis,    p.krtEnt,    p.ter,
          p.obv,      p.zap};
}

class Valuation {
 public:
  Valuation(data::db::Connection& connection, DateTime day)
      : connection_(connection), day_(day), euro_(ReadEuroChangeover(connection)) {}

  // Sums the movements of each security up to the day within the period. Securities listed in
  // EUROSFVP are skipped through the left join with a null E.SfVp. With foreignCustodyOnly, only
  // movements whose custody contract has DOMTUJDEPO 'T' are kept. Net quantities between −1 and 1,
  // such as 0.4, are dropped.
  std::vector<Position> Positions(int64_t idPog, const Value& idObd, bool foreignCustodyOnly) {
    std::string sql =
        "SELECT D.IdPog, S.Nzv, D.SfDjv, D.SfVp, S.ISIN, S.KRT, S1.KRT AS KRTENT, F.SFFIS, "
        "SUM(D.Vp) AS Vp, SUM(D.Rez) AS Zst, MIN(D.SfGlvEnt) AS SfGlvEnt, MIN(D.SfZrr) AS SfZrr, "
        "0 AS Ter, 0 AS Obv\n"
        "FROM DOG D JOIN SFVP S ON S.SfVp = D.SfVp\n"
        "JOIN SIF S1 ON S.SFGLVENT = S1.SIF AND S1.SSF = 'ENT'\n"
        "  LEFT OUTER JOIN EUROSFVP E ON D.SfVp = E.SfVp\n"
        "  JOIN FIN F ON S.SFFIN=F.SFFIN \n";
    if (foreignCustodyOnly) sql += "  LEFT OUTER JOIN POG PP ON D.IdPogDpt=PP.IdPog \n";
    sql +=
        "WHERE D.Dan <= :Dan AND (D.Vp <> 0 OR D.Rez <> 0) AND IdObd = :IdObd  AND E.SfVp IS "
        "NULL  AND D.IdPog = :IdPog";
    if (foreignCustodyOnly) sql += " AND PP.DOMTUJDEPO='T' ";
    sql +=
        "\nGROUP BY D.IdPog, S.Nzv, D.SfDjv, D.SfVp, S.ISIN, S.KRT, S1.KRT, F.SFFIS \n"
        "HAVING SUM(D.Vp) >= 1.0 OR SUM(D.Vp) <= -1.0  ORDER BY S.KRT";
    return Read(sql, idPog, idObd, false);
  }

  // Cash is grouped by SfVpGot, and its quantity is Got + Obv − Ter: for example, Got 1000, Obv 20
  // and Ter 5 give 1015. SfFis is forced to 'G' and SfGlvEnt to 'E'.
  std::vector<Position> Cash(int64_t idPog, const Value& idObd) {
    return Read(
        "SELECT D.IdPog, S.Nzv, D.SfDjv, D.SfVpGot AS SfVp, S.ISIN, S.KRT, S1.KRT AS KRTENT, "
        "'G' AS SFFIS, SUM(D.Got + D.Obv - D.Ter) AS Vp, 0 AS Zst, 'E' AS SfGlvEnt, '' AS SfZrr, "
        "SUM(D.Ter) AS Ter, SUM(D.Obv) AS Obv\n"
        "FROM DOG D JOIN SFVP S ON S.SfVp = D.SfVpGot JOIN SIF S1 ON S.SFGLVENT = S1.SIF \n"
        "WHERE  Dan <= :Dan AND D.IdObd = :IdObd AND D.IdPog = :IdPog \nAND S1.SSF = 'ENT'\n"
        "GROUP BY D.IdPog, S.Nzv, D.SfDjv, D.SfVpGot, S.ISIN, S.KRT, S1.KRT\n"
        "HAVING SUM(D.Got + D.Obv - D.Ter) >= 1.0 OR SUM(D.Got + D.Obv - D.Ter) <= -1.0\n"
        "ORDER BY S.KRT",
        idPog, idObd, true);
  }

  void Appraise(Position& p) {
    // Cash with position 0 or the home cash position is already in home units. It gets price 1,
    // every amount equal to the quantity, no interest and sort key 3.
    if (p.sfVp == 0 || p.sfVp == euro_.sfVpFrom) {
      p.cena = 1;
      p.sfGlvEnt = euro_.sfVltFrom;
      p.vrednost = p.vrd1 = p.znesekSit = p.vp;
      p.obresti = p.obr = 0;
      p.zap = 3;
      return;
    }
    SecurityValuationData data;
    try {
      data = ReadSecurityValuationData(connection_, p.sfVp, day_);
      if (data.sfGlvEnt == "%" && data.glvTrn == 0) return;  // no principal to value
    } catch (const RadodError& e) {
      // Only the EObresti name (the error Unsupported throws for an unknown day-count basis) and
      // the not-implemented fault abort the whole valuation. Any other RadodError just skips this
      // row.
      if (e.Name() == "EObresti" || e.Name() == ec::NotImplemented.name) throw;
      return;  // a security that cannot be valued keeps its row as read
    }
    // Foreign cash is converted through the factor alone. For example, factor 0.5 turns a quantity
    // of 200 into vrednost 100, while vrd1 keeps 200 in the foreign currency.
    if (data.sfFis == "G") {
      const double factor = Factor(Rate(data.sfVlnVp, data.sfVlt));
      p.cena = 1;
      p.vrednost = p.znesekSit = p.vp * factor;
      p.vrd1 = p.vp;
      p.obr = p.obresti = 0;
      p.zap = 3;
      return;
    }
    std::optional<int64_t> market;
    std::string kind;
    {
      // The latest VPKRO row on or before the day gives the valuation market and kind. Without
      // one, market stays empty and kind blank, so the default price below applies.
      data::db::Query q(connection_,
                        "SELECT K.SfTrgVrd, K.SfVrd FROM VPKRO K WHERE K.SfVp = :SfVp AND K.Dan = "
                        "(SELECT MAX(Dan)  AS DAN\nFROM VPKRO\nWHERE SfVp = :SfVp\nAND Dan <= "
                        ":DatumOd)");
      q.Set("SfVp", p.sfVp).Set("DatumOd", day_).Open();
      if (q.Next()) {
        if (!q.Get("SFTRGVRD").IsNull()) market = IntOf(q.Get("SFTRGVRD"));
        kind = std::string(Trim(TextOf(q.Get("SFVRD"))));
      }
    }
    p.sfFis = data.sfFis;
    p.sfGlvEnt = data.sfGlvEnt;
    p.krt = data.krt;
    // The sort key puts P rows at 1 and B rows at 2; every other class gets 0.
    p.zap = data.sfFis == "P" ? 1 : data.sfFis == "B" ? 2 : data.sfFis == "G" ? 3 : 0;
    // Valuation kind '0' zeroes every amount, but the row is still returned.
    if (kind == "0") {
      p.cena = p.vrednost = p.vrd1 = p.obr = p.obresti = p.znesekSit = 0;
      return;
    }
    const double factor = Factor(Rate(data.sfVlnVp, data.sfVlt));
    const bool percent = data.sfGlvEnt == "%";
    // Without a market, or without a price on it, percent quotes default to 100 and other quotes
    // to 0.
    double price = percent ? 100 : 0;
    if (market) {
      // Takes the latest non-null price on the valuation market up to the day. When that day holds
      // several prices, the highest IdTcn wins.
      data::db::Query q(connection_,
                        "SELECT T.Dan, T.Tcj FROM TCN T WHERE T.SfTrg = :SfTrg AND T.SfVp = :SfVp "
                        "AND T.Tcj IS NOT NULL AND T.Dan = (SELECT MAX(Dan) AS Dan\nFROM TCN\n"
                        "WHERE SfTrg = :SfTrg\nAND SfVp = :SfVp\nAND Dan <= :DatumOd\n"
                        "AND Tcj IS NOT NULL) ORDER BY T.IdTcn DESC");
      q.Set("SfTrg", *market).Set("SfVp", p.sfVp).Set("DatumOd", day_).Open();
      if (q.Next()) {
        price = FloatOf(q.Get("TCJ"));
        p.danTcn = q.Get("DAN").AsDateTime().DateOnly();
      }
    }
    p.cena = price;
    // Example: a percent quote with glvTrn 0.5, quantity 1000 and price 98 gives vrd1 =
    // 0.5·1000·98/100 = 490. With obrTrn 0.01 and revTrn 0, obr = 10. Factor 2 then gives vrednost
    // 980, obresti 20 and znesekSit 1000.
    p.vrd1 = percent ? data.glvTrn * p.vp * price / 100 : p.vp * price;
    p.obr = p.vp * (data.obrTrn + data.revTrn);
    p.vrednost = factor * p.vrd1;
    p.obresti = factor * p.obr;
    p.znesekSit = p.vrednost + p.obresti;
  }

 private:
  // Both queries use the same parameter names for day, period and contract. The cash query has no
  // SFZRR column, so for cash sfZrr stays empty.
  std::vector<Position> Read(const std::string& sql, int64_t idPog, const data::Value& idObd,
                             bool cash) {
    data::db::Query q(connection_, sql);
    q.Set("Dan", day_).Set("IdObd", idObd).Set("IdPog", idPog).Open();
    std::vector<Position> rows;
    while (q.Next()) {
      Position p;
      p.idPog = IntOf(q.Get("IDPOG"));
      p.nzv = TextOf(q.Get("NZV"));
      p.sfDjv = TextOf(q.Get("SFDJV"));
      p.sfVp = IntOf(q.Get("SFVP"));
      p.isin = TextOf(q.Get("ISIN"));
      p.krt = TextOf(q.Get("KRT"));
      p.krtEnt = TextOf(q.Get("KRTENT"));
      p.sfFis = TextOf(q.Get("SFFIS"));
      p.vp = FloatOf(q.Get("VP"));
      p.zst = FloatOf(q.Get("ZST"));
      p.sfGlvEnt = TextOf(q.Get("SFGLVENT"));
      p.sfZrr = cash ? std::string() : TextOf(q.Get("SFZRR"));
      p.ter = FloatOf(q.Get("TER"));
      p.obv = FloatOf(q.Get("OBV"));
      rows.push_back(std::move(p));
    }
    return rows;
  }

  // The rate of the currency in the list on the day (units of the currency per home unit from
  // 2007 on); fails with "Manjka tecaj valute." without one.
  double Rate(const std::string& sfVln, const std::string& sfVlt) {
    // A currency equal to the home code needs no list. 'D' and 'E' are read from whichever of the
    // two lists applies on the day.
    if (sfVlt == euro_.sfVltFrom) return 1;
    std::string read = sfVlt;
    if (sfVlt == "D" || sfVlt == "E") read = day_ < kEuroDay ? "D" : "E";
    const std::optional<RateRow> row = LatestRateRow(connection_, sfVln, read, day_);
    if (!row) throw RadodError(ec::ErrorMissingTecajVal);
    double rate = row->tcj;
    // Before kUnitRateDay, for example, Tcj 239.64 and Stv 100 give 2.3964. From that day on, Tcj
    // is used unchanged.
    if (day_ < kUnitRateDay) rate /= row->stv;
    // When the list read differs from the code asked for, kMarkToEuro bridges them: reading 'E'
    // for 'D' divides by it, and reading 'D' for 'E' multiplies by it.
    if (read != sfVlt) rate = read == "E" ? rate / kMarkToEuro : rate * kMarkToEuro;
    return rate;
  }

  // From kUnitRateDay on, the factor is the inverse of the rate, so rate 2 gives 0.5. A 0 rate is
  // returned unchanged rather than divided. Earlier rates are used as the factor directly.
  double Factor(double rate) const { return day_ >= kUnitRateDay && rate != 0 ? 1 / rate : rate; }

  data::db::Connection& connection_;
  DateTime day_;
  EuroChangeoverRow euro_;
};

}  // namespace

// Without 'P' or 'G' among the codes, the empty set returns before the database is touched. The
// day is cut to its date part before the period lookup and every query. Positions come before
// cash, and each row is appraised in place just before it is loaded.
data::DataSet TDOGBODM::ValuedHoldings(int64_t idPog, const std::string& instrumentCodes,
                                       bool foreignCustodyOnly, DateTime day) {
  data::DataSet result(PacketFields());
  result.Open();
  const std::vector<std::string> codes = securities::SplitQuotedList(instrumentCodes);
  const auto has = [&](const char* code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  };
  if (!has("P") && !has("G")) return result;
  data::db::Connection& connection = DM()->dbKiv();
  day = day.DateOnly();
  const Value idObd = AccountingPeriodOf(connection, day);
  Valuation valuation(connection, day);
  std::vector<Position> rows;
  if (has("P")) rows = valuation.Positions(idPog, idObd, foreignCustodyOnly);
  if (has("G")) {
    std::vector<Position> cash = valuation.Cash(idPog, idObd);
    rows.insert(rows.end(), cash.begin(), cash.end());
  }
  for (Position& row : rows) {
    valuation.Appraise(row);
    result.LoadRow(RowValues(row));
  }
  return result;
}

std::string TDOGBODM::GetByIdPogSfVPDanAsXMLDP(int64_t idPog, const std::string& instrumentCodes,
                                               bool foreignCustodyOnly, DateTime day) {
  const data::DataSet rows = ValuedHoldings(idPog, instrumentCodes, foreignCustodyOnly, day);
  // An empty set answers empty text rather than a packet with fields and no rows.
  if (rows.IsEmpty()) return {};
  return datapacket::WritePacket(rows);
}

std::string GetByIdPogSfVPDanAsXMLDP(data::pool::TDM& dm, int64_t idPog,
                                     const std::string& instrumentCodes, bool foreignCustodyOnly,
                                     DateTime day) {
  // A temporary module over the caller's data module serves this free function.
  return TDOGBODM(&dm).GetByIdPogSfVPDanAsXMLDP(idPog, instrumentCodes, foreignCustodyOnly, day);
}

}  // namespace radod::domain::holdings
