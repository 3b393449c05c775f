// Securities with their derived fields and the security lists of the order screens.
#include "domain/securities/sfvp_bodm.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "domain/securities/derived_rows.h"

namespace radod::domain::securities {
namespace {

using data::Value;

// The listing of a security valid on the day, latest first.
constexpr const char* kListingSql[] = {"SELECT K.SfKtc, K.SfTrg, T.SfTrz, T.Nzv",
                                       "FROM KTC K, TRG T",
                                       "WHERE K.SfTrg = T.SfTrg",
                                       "AND K.SfVp = :SfVp",
                                       "AND K.Dan <= :DAN",
                                       "AND ( K.DanPrk >= :DAN OR K.DanPrk IS NULL )",
                                       "ORDER BY K.SFKTC DESC"};

// The active listings with a valuation record (GetActiveMarket, OnlyTypeThreeMarkets); the
// latest listing first so that the first row is a defined one.
constexpr const char* kActiveListingSql =
    "SELECT K.SfTrg, T.SfTrz, S.SfGlvEnt FROM KTC K JOIN SFVP S ON S.SfVp = K.SfVp JOIN TRG T ON "
    "T.SfTrg = "
    "K.SfTrg JOIN VPKRO V ON V.SfVp = K.SfVp AND V.SfTrgVrd = K.SfTrg AND V.Dan <= :Dan WHERE "
    "K.SfVp = :SfVp "
    "AND K.Dan <= :Dan AND (K.DanPrk > :Dan OR K.DanPrk IS NULL) ORDER BY K.SfKtc DESC, V.Dan DESC";

// Compares case-sensitively; besides "D" and "K" it also accepts lowercase "k", which the Vrsta
// classification in WithSecurityFields does not treat as a bond.
bool IsDebtListing(const std::string& sfLst) {
  return sfLst == "D" || sfLst == "K" || sfLst == "k";
}

// Reads SFVP from the first row, so the query's ORDER BY decides which security counts as first.
// An empty set gives count 0, firstSfVp 0 and an empty packet.
SecurityList ListOf(const data::DataSet& rows) {
  SecurityList list;
  list.count = static_cast<int64_t>(rows.RecordCount());
  if (!rows.IsEmpty()) {
    list.firstSfVp = SourceRow(rows, rows.Rows().front()).Int("SFVP");
    list.packet = PacketOrEmpty(rows);
  }
  return list;
}

// The order of these fields must match DerivedIndex below, because the derived-row callback writes
// into out[] by those indexes. Inserting or moving a field here without changing the enum in the
// same way shifts every value into the wrong column. JeDolzniskiVP is the only Boolean field and
// is built by hand.
std::vector<data::FieldDef> SecurityDerivedFields() {
  data::FieldDef boolean;
  boolean.name = "JeDolzniskiVP";
  boolean.type = data::FieldType::Boolean;
  return {TextField("OsbIzdLKP", 120),
          TextField("SfFinLkp", 80),
          TextField("SfFisLkp", 80),
          TextField("VrstaLkp", 20),
          FloatField("PvzInLKP"),
          FloatField("PvzOutLKP"),
          TextField("SpIzjLKP", 20),
          TextField("SfVrsSkl", 1),
          TextField("SFVLTNMNLKP", 3),
          IntField("SfTrgKtc"),
          TextField("SfTrgKtcLkp", 80),
          TextField("SfTrzKtc", 1),
          boolean,
          FloatField("PtcTcjOmj"),
          DateField("CAS"),
          FloatField("TCJ"),
          IntField("Trg_Veljavnost"),
          FloatField("GlavnicaFix")};
}

// Index of each derived field in SecurityDerivedFields.
enum DerivedIndex {
  kOsbIzd,
  kSfFin,
  kSfFis,
  kVrsta,
  kPvzIn,
  kPvzOut,
  kSpIzj,
  kSfVrsSkl,
  kVltNmn,
  kSfTrgKtc,
  kSfTrgKtcLkp,
  kSfTrzKtc,
  kJeDolzniski,
  kPtcTcjOmj,
  kCas,
  kTcj,
  kTrgVeljavnost,
  kGlavnicaFix
};

}  // namespace

// Example: "krt desc, v.nzv" is upper-cased item by item; "KRT DESC" gives column KRT with
// direction DESC, and "V.NZV" loses its prefix. The result is "ORDER BY V.KRT DESC, V.NZV,
// V.SfVp". A blank input gives the ticker default.
std::string SecurityOrderBy(const std::string& sortColumns) {
  if (Trim(sortColumns).empty()) return "ORDER BY V.KRT, V.SfVp";
  std::string orderBy;
  std::string_view rest = sortColumns;
  while (true) {
    const size_t comma = rest.find(',');
    const std::string item = ToUpperAscii(Trim(rest.substr(0, comma)));
    std::string column = item, direction;
    if (const size_t blank = item.find(' '); blank != std::string::npos) {
      column = item.substr(0, blank);
      direction = std::string(Trim(std::string_view(item).substr(blank)));
    }
    // Only the prefix "V." is removed; any other alias is left in the column name and then fails
    // the column check.
    if (column.rfind("V.", 0) == 0) column = column.substr(2);
    const bool knownColumn = column == "KRT" || column == "NZV" || column == "SFVP";
    const bool knownDirection = direction.empty() || direction == "ASC" || direction == "DESC";
    // Only the three known column names and the two directions ever reach the SQL text. An empty
    // item, as after a trailing comma in "KRT,", has no known column and throws.
    if (!knownColumn || !knownDirection) throw RadodError(ec::InvalidSortColumns, {item});
    orderBy += (orderBy.empty() ? "ORDER BY V." : ", V.") + column +
               (direction.empty() ? "" : " " + direction);
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  // V.SfVp is added even when the caller already sorted by SFVP, so that ties on ticker or name
  // still come out in a fixed order.
  return orderBy + ", V.SfVp";
}

// True when any SFVP row has this key. Nothing is loaded into the object.
bool TSFVPBODM::LocateSfVp(int64_t sfVp) {
  data::db::Query q(DM()->dbKiv(), "SELECT SFVP FROM SFVP WHERE SFVP = :SFVP");
  q.Set("SFVP", sfVp);
  q.Open();
  return q.Next();
}

// Returns a copy of the rows with the 18 derived fields appended. Each derived value comes from
// separate single-row queries keyed by the row's SFVP, and reads the listings and price limits as
// of the given day.
data::DataSet TSFVPBODM::WithSecurityFields(const data::DataSet& rows, DateTime day) {
  data::db::Connection& db = DM()->dbKiv();
  const std::vector<data::FieldDef> fields = SecurityDerivedFields();
  // The stored price-limit percentage gives way to the one of the latest price limit.
  const int storedPtc = rows.FindField("PTCTCJOMJ");
  data::DataSet withoutPtc;
  // The stored column is removed from both the field list and every row at the same index, so the
  // values stay aligned with their fields.
  if (storedPtc >= 0) {
    std::vector<data::FieldDef> sourceFields = rows.Fields();
    sourceFields.erase(sourceFields.begin() + storedPtc);
    withoutPtc.SetFields(std::move(sourceFields));
    withoutPtc.Open();
    for (const data::Row& row : rows.Rows()) {
      std::vector<Value> values = row.values;
      values.erase(values.begin() + storedPtc);
      withoutPtc.LoadRow(std::move(values));
    }
  }
  const data::DataSet& source = storedPtc >= 0 ? withoutPtc : rows;
  return WithDerivedFields(source, fields, [&](const SourceRow& row, std::vector<Value>& out) {
    const int64_t sfVp = row.Int("SFVP");
    if (!row["SFOSBIZD"].IsNull()) {
      data::db::Query q(db, "SELECT NZV, IME FROM OSB WHERE SFOSB = :SFOSB");
      q.Set("SFOSB", row["SFOSBIZD"]);
      q.Open();
      // The issuer is shown as NZV and IME joined by one space. An unknown SFOSBIZD leaves the
      // field unset.
      if (q.Next()) out[kOsbIzd] = q.Get(size_t{0}).AsString() + " " + q.Get(size_t{1}).AsString();
    }
    const std::string sfFin = row.Text("SFFIN");
    std::string sfLst;
    {
      data::db::Query q(
          db,
          "SELECT F.NZV, F.SFLST, S.NZV FROM FIN F LEFT JOIN FIS S ON S.SFFIS = F.SFFIS "
          "WHERE F.SFFIN = :SFFIN");
      q.Set("SFFIN", sfFin);
      q.Open();
      if (q.Next()) {
        out[kSfFin] = q.Get(size_t{0}).AsString();
        sfLst = q.Get(size_t{1}).AsString();
        if (!q.Get(size_t{2}).IsNull()) out[kSfFis] = q.Get(size_t{2}).AsString();
        // Listing type "L" counts as shares, "D" or "K" as bonds, and anything else, including an
        // empty SFLST, as other. This is only set when the FIN row exists.
        out[kVrsta] = sfLst == "L"                     ? ec::TextDelnice.text
                      : (sfLst == "D" || sfLst == "K") ? ec::TextObveznice.text
                                                       : ec::TextOstalo.text;
      }
    }
    // The fund fields (entry and exit fees, SPIZJ, SFVRSSKL) are looked up only for SfFin "T";
    // other securities leave them unset.
    if (sfFin == "T") {
      data::db::Query q(db,
                        "SELECT PVZIN, PVZOUT, SPIZJ, SFVRSSKL FROM SFVPSKL WHERE SFVP = :SFVP");
      q.Set("SFVP", sfVp);
      q.Open();
      if (q.Next()) {
        out[kPvzIn] = q.Get(size_t{0});
        out[kPvzOut] = q.Get(size_t{1});
        out[kSpIzj] = q.Get(size_t{2});
        out[kSfVrsSkl] = q.Get(size_t{3});
      }
    }
    if (!row.Text("SFVLTNMN").empty()) {
      data::db::Query q(db, "SELECT KRT FROM VLT WHERE SFVLT = :SFVLT");
      q.Set("SFVLT", row["SFVLTNMN"]);
      q.Open();
      if (q.Next()) out[kVltNmn] = q.Get(size_t{0});
    }
    {
      std::string sql;
      // The lines are joined with newlines into one statement. Because the SQL orders by SFKTC
      // DESC, the first row is the latest listing valid on the day.
      for (const char* line : kListingSql) sql += std::string(line) + "\n";
      data::db::Query q(db, sql);
      q.Set("SfVp", sfVp).Set("DAN", day);
      q.Open();
      if (q.Next()) {
        // Column 0 (SfKtc) serves only for ordering. Columns 1 to 3 are the market, its type and
        // its name.
        out[kSfTrgKtc] = q.Get(size_t{1});
        out[kSfTrzKtc] = q.Get(size_t{2});
        out[kSfTrgKtcLkp] = q.Get(size_t{3});
      }
    }
    {
      data::db::Query q(db,
                        "SELECT F.SfLst, F.SfFis \nFROM SFVP S, FIN F \nWHERE S.SfVp = :SfVp AND "
                        "F.SfFin = S.SfFin ");
      q.Set("SfVp", sfVp);
      q.Open();
      // False both for a non-debt listing type and when the security or its FIN row is missing.
      out[kJeDolzniski] = q.Next() && IsDebtListing(q.Get(size_t{0}).AsString());
    }
    {
      // A row comes back only when the latest TECAJ_OMEJITVE entry has TCJ > 0 and the security's
      // PtcTcjOmj > 0; otherwise all three price-limit fields stay unset.
      data::db::Query q(
          db,
          " select S.PtcTcjOmj, T.CAS, T.TCJ FROM SFVP S, TECAJ_OMEJITVE T \n WHERE S.SFVP=:SFVP \n"
          " and T.SFVP=S.SFVP \n AND T.CAS=(SELECT MAX(T1.CAS) FROM TECAJ_OMEJITVE T1 WHERE "
          "T1.SFVP=:SFVP) \n AND S.PtcTcjOmj>0 \n AND T.TCJ>0 ");
      q.Set("SFVP", sfVp);
      q.Open();
      if (q.Next()) {
        out[kPtcTcjOmj] = q.Get(size_t{0});
        out[kCas] = q.Get(size_t{1});
        out[kTcj] = q.Get(size_t{2});
      }
    }
    {
      data::db::Query q(
          db,
          "SELECT MIN(TRG_VELJAVNOST) AS TRG_VELJAVNOST FROM KTC, TRG WHERE KTC.SFTRG=TRG.SFTRG "
          "AND KTC.SFVP=:SFVP AND KTC.DAN<=:DAN");
      q.Set("SFVP", sfVp).Set("DAN", day);
      q.Open();
      // MIN over no listings gives NULL, which maps to 0 here, as it does when no row comes back.
      out[kTrgVeljavnost] = int64_t{0};
      if (q.Next() && !q.Get(size_t{0}).IsNull()) out[kTrgVeljavnost] = q.Get(size_t{0}).AsInt();
    }
    // Debt securities get their published minimum trading volume; all others get 1 (see
    // GetGlavnicaFix).
    out[kGlavnicaFix] = GetGlavnicaFix(sfVp, day);
  });
}

data::DataSet TSFVPBODM::SfVpRow(int64_t sfVp) {
  data::query::TDMQuery query(&DM()->dbKiv(), "qSFVP");
  query.SetSQL("SELECT * FROM SFVP WHERE SFVP = :SFVP");
  query.SetParam("SFVP", sfVp);
  query.Open();
  // The derived fields are computed as of today, and the derived rows are built while the query is
  // still open, before Close.
  data::DataSet rows = WithSecurityFields(query, Clock::Today());
  query.Close();
  return rows;
}

std::string TSFVPBODM::GetSfVp(int64_t sfVp) { return PacketOrEmpty(SfVpRow(sfVp)); }

// Returns only SfVp, Krt and Nzv, with no derived fields. A market filter takes precedence over
// the contract, and the contract takes precedence over the rights passed in.
SecurityList TSFVPBODM::GetTradableList(int64_t sfTrg, const std::string& pogDmc,
                                        bool excludeFundMarkets, const std::string& sortColumns,
                                        int64_t idPog, const std::string& pogTT, DateTime day) {
  const std::string orderBy = SecurityOrderBy(sortColumns);
  std::string restriction;
  if (sfTrg != 0) {
    restriction = "AND K.SfTrg = :SFTRG";
  } else if (idPog > 0) {
    data::db::Query q(DM()->dbKiv(), "Select POGDMC, POGTT from POG where IDPOG = :IDPOG");
    q.Set("IDPOG", idPog);
    q.Open();
    std::string contractDmc, contractTT;
    if (q.Next()) {
      contractDmc = q.Get(size_t{0}).AsString();
      contractTT = q.Get(size_t{1}).AsString();
    }
    // Following IsDomesticMarket, SfDrzTrg 'S' is read as domestic. When the contract has both
    // rights as "D", nothing is narrowed. When POGDMC is anything but "D", including a missing
    // contract row (empty strings), only non-domestic markets remain. Otherwise only domestic
    // markets remain.
    if (contractDmc == "D" && contractTT == "D") {
    } else if (contractDmc != "D") {
      restriction = "AND T.SfDrzTrg <> 'S'";
    } else {
      restriction = "AND T.SfDrzTrg = 'S'";
    }
  } else if (pogDmc == "D" && (pogTT.empty() || pogTT == "N")) {
    restriction = "AND T.SfDrzTrg = 'S'";
  } else if ((pogDmc.empty() || pogDmc == "N") && pogTT == "D") {
    restriction = "AND T.SfDrzTrg <> 'S'";
  }
  data::query::TDMQuery query(&DM()->dbKiv(), "qSFVPTradable");
  query.AddSQL("SELECT DISTINCT V.SfVp, V.Krt, V.Nzv");
  query.AddSQL("FROM KTC K, SFVP V, TRG T");
  query.AddSQL("WHERE K.SFVP = V.SFVP");
  query.AddSQL("AND K.SfTrg = T.SfTrg");
  if (excludeFundMarkets) query.AddSQL("AND T.SfTrz<>'S' ");
  if (!restriction.empty()) query.AddSQL(restriction);
  query.AddSQL("AND K.Dan <= :DAN");
  query.AddSQL("AND ( K.DanPrk >= :DAN OR K.DanPrk IS NULL )");
  query.AddSQL("AND ( V.ZPDVP >= :DAN OR V.ZPDVP IS NULL )");
  query.AddSQL("AND V.NetPrikaz = 'D'");
  query.AddSQL(orderBy);
  // SFTRG is bound only when its clause was added, so the parameters always match the SQL text.
  if (sfTrg != 0) query.SetParam("SFTRG", sfTrg);
  query.SetParam("DAN", day);
  query.Open();
  SecurityList list = ListOf(query);
  query.Close();
  return list;
}

// The securities come from TCN price rows on markets of the given type with Dan on or before the
// day. Only for type "T" must DanSpr also reach the day. The list carries every SFVP column plus
// the derived fields.
SecurityList TSFVPBODM::GetPricedList(const std::string& sfTrz, bool fundOpen,
                                      const std::string& sortColumns, DateTime day) {
  const std::string orderBy = SecurityOrderBy(sortColumns);
  data::query::TDMQuery query(&DM()->dbKiv(), "qSFVPPriced");
  query.AddSQL("SELECT DISTINCT V.*");
  query.AddSQL("FROM TRG R, TCN T, SFVP V");
  if (fundOpen) query.AddSQL(", SFVPSKL S");
  query.AddSQL("WHERE R.SfTrg = T.SfTrg");
  query.AddSQL("AND T.SFVP = V.SFVP");
  if (fundOpen) {
    query.AddSQL("AND V.SFVP = S.SFVP");
    query.AddSQL("AND S.STOPNKP = 'N'");
  }
  query.AddSQL("AND R.SfTrz = :SFTRZ");
  query.AddSQL("AND T.Dan <= :DAN");
  if (sfTrz == "T") query.AddSQL("AND T.DanSpr >= :DAN");
  query.AddSQL("AND ( V.ZPDVP >= :DAN OR V.ZPDVP IS NULL )");
  query.AddSQL("AND V.NetPrikaz = 'D'");
  query.AddSQL(orderBy);
  query.SetParam("SFTRZ", sfTrz);
  query.SetParam("DAN", day);
  query.Open();
  SecurityList list = ListOf(WithSecurityFields(query, day));
  query.Close();
  return list;
}

// The first branch covers securities in the positions of the package's contract; the second covers
// its NETNRC entries with status 'V' and transaction 'I'. The outer DISTINCT merges a security
// found in both. The fundOpen filter narrows only the first branch.
SecurityList TSFVPBODM::GetHeldList(int64_t idNetPaket, bool fundOpen, DateTime day) {
  data::query::TDMQuery query(&DM()->dbKiv(), "qSFVPHeld");
  query.AddSQL("SELECT Distinct V.* ");
  query.AddSQL("From ( ");
  query.AddSQL("SELECT V.* ");
  query.AddSQL("FROM SFVP V, NETPAKET N, POG P, POS S");
  if (fundOpen) query.AddSQL(", SFVPSKL SK");
  query.AddSQL("WHERE N.IDPOG = P.IDPOG");
  query.AddSQL("AND P.IDPOG = S.IDPOG");
  query.AddSQL("AND V.SFVP = S.SFVP");
  if (fundOpen) {
    query.AddSQL("AND V.SFVP = SK.SFVP");
    query.AddSQL("AND SK.STOPNKP = 'N'");
  }
  query.AddSQL("AND N.IDNETPAKET = :IDNETPAKET");
  query.AddSQL("UNION ALL");
  query.AddSQL("SELECT V.* ");
  query.AddSQL("FROM SFVP V, NETNRC N");
  query.AddSQL("WHERE N.IdNetPaket = :IDNETPAKET");
  query.AddSQL("AND N.SFVP=V.SFVP");
  query.AddSQL("AND N.Status ='V' ");
  query.AddSQL("AND N.Transakcija ='I' ");
  query.AddSQL(") V");
  query.AddSQL("Where ( V.ZPDVP >= :DAN OR V.ZPDVP IS NULL )");
  query.AddSQL("AND V.NetPrikaz = 'D'");
  // A defined order, so that the first row (preselected when alone) does not depend on the
  // database's plan.
  query.AddSQL("ORDER BY V.KRT, V.SFVP");
  query.SetParam("IDNETPAKET", idNetPaket);
  query.SetParam("DAN", day);
  query.Open();
  SecurityList list = ListOf(WithSecurityFields(query, day));
  query.Close();
  return list;
}

// Example: with two valid listings and takeFirst false, count is 2 and sfTrg stays 0. With
// takeFirst true, sfTrg is the latest listing's market.
SecurityMarkets TSFVPBODM::GetMarkets(int64_t sfVp, bool takeFirst, DateTime day) {
  data::query::TDMQuery query(&DM()->dbKiv(), "qTRG");
  for (const char* line : kListingSql) query.AddSQL(line);
  query.SetParam("SfVp", sfVp);
  query.SetParam("DAN", day);
  query.Open();
  SecurityMarkets markets;
  markets.count = static_cast<int64_t>(query.RecordCount());
  if (!query.IsEmpty()) {
    if (takeFirst || query.RecordCount() == 1) markets.sfTrg = query.Get("SFTRG").AsInt();
    markets.packet = PacketOrEmpty(query);
  }
  query.Close();
  return markets;
}

// Lists every market regardless of day, ordered by name with SfTrg breaking ties.
std::string TSFVPBODM::GetAllMarkets() {
  data::query::TDMQuery query(&DM()->dbKiv(), "qTRGAll");
  query.AddSQL("SELECT T.SfTrg, T.SfTrz, T.Nzv, T.SfDrzTrg FROM TRG T");
  query.AddSQL("ORDER BY T.Nzv, T.SfTrg");
  return ExportWithDerived(query, {}, {});
}

// An unknown market counts as not domestic.
bool TSFVPBODM::IsDomesticMarket(int64_t sfTrg) {
  data::db::Query q(DM()->dbKiv(), "SELECT T.SfDrzTrg FROM TRG T WHERE T.SfTrg = :SfTrg");
  q.Set("SfTrg", sfTrg);
  q.Open();
  return q.Next() && q.Get(size_t{0}).AsString() == "S";
}

// The security's own partner is used only when POGPSRTRG links that partner to the market. A
// linked partner id of 0 falls through to the market's DEFAULTIDPOGPSR.
int64_t TSFVPBODM::GetDefaultPartner(int64_t sfVp, int64_t sfTrg) {
  data::db::Connection& db = DM()->dbKiv();
  {
    data::db::Query q(db,
                      "SELECT S.IdPogPsr FROM SFVP S\nJOIN POGPSRTRG T ON T.IdPogPsr = S.IdPogPsr\n"
                      "WHERE S.SfVp = :SfVp AND T.SfTrg = :SfTrg");
    q.Set("SfVp", sfVp).Set("SfTrg", sfTrg);
    q.Open();
    if (q.Next()) {
      const int64_t own = q.Get(size_t{0}).AsInt();
      if (own != 0) return own;
    }
  }
  data::db::Query q(db, "SELECT DEFAULTIDPOGPSR FROM TRG WHERE SFTRG = :SfTrg");
  q.Set("SfTrg", sfTrg);
  q.Open();
  return q.Next() ? q.Get(size_t{0}).AsInt() : 0;
}

// The VPKRO join can repeat one listing once per valuation row; the first row is the latest
// listing with its latest valuation. The listing here must stay valid after the day (DanPrk >
// Dan), whereas kListingSql also accepts DanPrk equal to the day.
ActiveMarket TSFVPBODM::GetActiveMarket(int64_t sfVp, DateTime day) {
  data::db::Query q(DM()->dbKiv(), kActiveListingSql);
  q.Set("Dan", day).Set("SfVp", sfVp);
  q.Open();
  ActiveMarket market;
  if (q.Next()) {
    market.sfTrg = q.Get(size_t{0}).AsInt();
    market.sfGlvEnt = q.Get(size_t{2}).AsString();
  }
  return market;
}

// Every joined row is checked, including repeats of the same listing. The first market type other
// than "3" ends with false, and no rows at all also gives false.
bool TSFVPBODM::OnlyTypeThreeMarkets(int64_t sfVp, DateTime day) {
  data::db::Query q(DM()->dbKiv(), kActiveListingSql);
  q.Set("Dan", day).Set("SfVp", sfVp);
  q.Open();
  bool any = false;
  while (q.Next()) {
    if (q.Get(size_t{1}).AsString() != "3") return false;
    any = true;
  }
  return any;
}

std::string TSFVPBODM::GetPriceSteps(int64_t sfVp, DateTime day) {
  const ActiveMarket market = GetActiveMarket(sfVp, day);
  if (market.sfTrg != 8) return {};
  data::query::TDMQuery query(&DM()->dbKiv(), "qKTCKORAK");
  query.SetSQL(
      "SELECT TcjOd, Korak, TipGlvEnt FROM KTCKORAK WHERE TipGlvEnt = :TipGlvEnt AND (VeljaDoInc "
      "IS NULL OR "
      "VeljaDoInc >= :Dan) ORDER BY TcjOd");
  // Unit "%" selects the percentage steps. Any other unit, including an empty one, selects the "V"
  // table.
  query.SetParam("TipGlvEnt", market.sfGlvEnt == "%" ? "%" : "V");
  query.SetParam("Dan", day);
  return ExportWithDerived(query, {}, {});
}

// When several securities share the ticker, the one with the lowest SfVp is returned.
int64_t TSFVPBODM::FindByTicker(const std::string& krt) {
  if (krt.empty()) return 0;
  data::db::Query q(
      DM()->dbKiv(),
      "SELECT V.SfVp, V.Krt, V.Nzv\nFROM SFVP V\nWHERE V.KRT = :KRT\nORDER BY V.SfVp");
  q.Set("KRT", krt);
  q.Open();
  return q.Next() ? q.Get(size_t{0}).AsInt() : 0;
}

std::string TSFVPBODM::GetListByTickers(const std::vector<std::string>& tickers, DateTime day) {
  data::query::TDMQuery query(&DM()->dbKiv(), "qSFVPTickers");
  query.SetNoConvert(true);
  query.AddSQL("SELECT DISTINCT V.SfVp, V.Krt, V.Nzv, O.Nzv as Izd, V.ISIN, T.Nzv as TrgKtc,");
  query.AddSQL("F.SFFIN, F.Nzv as VrsFinIns, T.Krt as TrgKtcKrt");
  query.AddSQL("FROM KTC K, OSB O, TRG T, FIN F, SFVP V");
  query.AddSQL(
      "WHERE K.SFVP = V.SFVP AND V.SfOsbIzd=O.SfOsb AND K.SfTrg=T.SfTrg AND V.SfFin=F.SfFin");
  query.AddSQL("AND K.Dan <= :DAN");
  query.AddSQL("AND ( V.ZPDVP >= :DAN OR V.ZPDVP IS NULL )");
  if (!tickers.empty()) {
    std::string in = "AND V.KRT IN (";
    // Each ticker gets its own numbered parameter; two tickers give "AND V.KRT IN (:KRT0, :KRT1)".
    // A security listed on two markets yields one row per market name, because T.Nzv is part of
    // the DISTINCT.
    for (size_t i = 0; i < tickers.size(); ++i) in += (i ? ", :KRT" : ":KRT") + std::to_string(i);
    query.AddSQL(in + ")");
  }
  query.AddSQL("AND ( K.DanPrk >= :DAN OR K.DanPrk IS NULL )");
  query.AddSQL("AND V.NetPrikaz = 'D'");
  query.AddSQL("ORDER BY V.KRT, V.SfVp, T.Nzv");
  query.SetParam("DAN", day);
  for (size_t i = 0; i < tickers.size(); ++i) query.SetParam("KRT" + std::to_string(i), tickers[i]);
  return ExportWithDerived(query, {}, {});
}

double TSFVPBODM::GetGlavnicaFix(int64_t sfVp, DateTime day) {
  if (day == DateTime()) day = Clock::Today();
  data::db::Connection& db = DM()->dbKiv();
  data::db::Query kind(
      db,
      "SELECT F.SfLst, F.SfFis \nFROM SFVP S, FIN F \nWHERE S.SfVp = :SfVp AND F.SfFin = S.SfFin ");
  kind.Set("SfVp", sfVp);
  kind.Open();
  // The listing type is checked with the same rule as JeDolzniskiVP, so only those securities
  // reach the FIXSECLIST lookup.
  if (!kind.Next() || !IsDebtListing(kind.Get(size_t{0}).AsString())) return 1;
  // Matching is by ISIN. The subquery picks the latest RESDATE on or before the day, and
  // MINTRADEVOL is read from that record.
  data::db::Query q(
      db,
      "SELECT FIXSECLIST.MINTRADEVOL, SFVP.SFGLVENT FROM FIXSECLIST, SFVP WHERE FIXSECLIST.ISIN = "
      "SFVP.ISIN AND SFVP.SFVP = :SFVP AND FIXSECLIST.RESDATE = (SELECT MAX(F.RESDATE) FROM "
      "FIXSECLIST F, SFVP S WHERE F.ISIN = S.ISIN AND S.SFVP = :SFVP AND F.RESDATE <= :DAN)");
  q.Set("SFVP", sfVp).Set("DAN", day);
  q.Open();
  return q.Next() ? q.Get(size_t{0}).AsFloat() : 0;
}

}  // namespace radod::domain::securities
