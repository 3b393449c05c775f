// The rights module: locating a pending right and the packets of pending and register rights.
#include "domain/rights/third_right_bodm.h"

#include <cmath>
#include <map>

#include "common/clock.h"
#include "common/errors.h"
#include "domain/orders/calculated_fields.h"
#include "domain/orders/row_values.h"
#include "domain/rights/package_rights_filter.h"
#include "domain/rights/query_packets.h"
#include "domain/rights/registration_fee.h"
#include "domain/rights/right_sequences.h"

namespace radod::domain::rights {

using data::Value;
using orders::IntOf;
using orders::TextOf;

namespace {

// The active kinds, plus release kinds (SFTP3 'Y') whether active or not. It is used as a
// subquery, so a kind outside this set looks up as null.
constexpr const char* kActiveKinds =
    "SELECT * FROM SFPT WHERE ((AKT='D') OR (SFTP3='Y')) ORDER BY NZV ";
constexpr const char* kAllKinds = "SELECT * FROM SFPT ORDER BY NZV ";

// The value of a column of the first row of a bound query; null without rows.
Value FirstRowValue(data::db::Connection& db, const std::string& sql, const BoundParams& params,
                    const std::string& column) {
  // Each bound pair is set by name before opening. Only the first row is read, and a query without
  // rows yields a null Value.
  data::db::Query q(db, sql);
  for (const auto& [name, value] : params) q.Set(name, value);
  q.Open();
  return q.Next() ? q.Get(column) : Value();
}

}  // namespace

TTHIRDRIGHT::TTHIRDRIGHT(data::pool::TDM* dm) : TBODM(dm) {
  tNETPT_.SetTableName("NETPT");
  // Registering the table ties its lifetime and connection handling to the TBODM base, which
  // LocateRight and Field then rely on.
  RegisterDataSet(tNETPT_);
}

TTHIRDRIGHT::~TTHIRDRIGHT() = default;

bool TTHIRDRIGHT::LocateRight(int64_t idNetPt) {
  // The index is reset only when it differs, so repeated locates do not rebuild it.
  if (tNETPT_.IndexFieldNames() != "IDNETPT") tNETPT_.SetIndexFieldNames("IDNETPT");
  tNETPT_.OpenFiltered();
  // Positions the current row on the key. Field reads whatever row is current, so callers check
  // this result first.
  return tNETPT_.FindKeyRange({Value(idNetPt)});
}

int64_t TTHIRDRIGHT::NewRightId() {
  return NextSequenceValue(DM()->dbKiv(), RightSequence::PendingRight);
}

Value TTHIRDRIGHT::Field(const std::string& name) {
  // A closed or empty table gives null for every field instead of failing.
  if (!tNETPT_.Active() || tNETPT_.IsEmpty()) return Value();
  return tNETPT_.Get(name);
}

std::string TTHIRDRIGHT::Ukinitev() {
  const Value sfPt = Field("SFPT");
  // A right without a kind has no release flag and answers empty text.
  if (sfPt.IsNull()) return {};
  return TextOf(
      QueryValue(DM()->dbKiv(), "SELECT SFTP3 FROM SFPT WHERE SFPT = :SFPT", {{"SFPT", sfPt}}));
}

std::string TTHIRDRIGHT::GetRight(int64_t idNetPt, bool withLookups, bool activeKindsOnly) {
  data::db::Connection& db = DM()->dbKiv();
  // The contract join is an inner join, so a right whose IDPOG matches no POG row gives no row and
  // the method answers empty text.
  data::DataSet rows = QueryRowsOf(
      db,
      "SELECT N.*, P.SFOSB, S.SFTP3, S.IMAVNOSVREDNOSTI, S.PREDMETZASTAVE as SFPT_PREDMETZASTAVE\n"
      "FROM NETPT N LEFT OUTER JOIN SFPT S ON N.SFPT=S.SFPT\n"
      "JOIN POG P ON N.IDPOG=P.IDPOG\n"
      "WHERE N.IDNETPT = :IDNETPT",
      {{"IDNETPT", idNetPt}});
  if (rows.IsEmpty()) return {};
  using orders::TextField;
  data::FieldDef lot;
  lot.name = "Lot";
  lot.type = data::FieldType::Float;
  // These 14 calculated fields must match, position by position, the 14 values the callback
  // returns below.
  const std::vector<data::FieldDef> lookups = {
      TextField("SFVPLkp", 80),    lot,
      TextField("PogNzv", 80),     TextField("PogKRTKDDLkp", 10),
      TextField("RCNLkp", 10),     TextField("DepoLkp", 80),
      TextField("ClanKDDLkp", 80), TextField("NzvUprLkp", 80),
      TextField("NslUprLkp", 80),  TextField("MtsUprLkp", 30),
      TextField("SFPTLkp", 50),    TextField("StoritevLkp", 80),
      TextField("SfPrTemLkp", 80), TextField("TipUprLkp", 80)};
  const data::DataSet out =
      orders::WithCalculatedFields(rows, lookups, [&](data::DataSet& row) -> std::vector<Value> {
        // Without lookups no values are returned for the calculated fields.
        if (!withLookups) return {};
        const std::string contract = "SELECT * FROM POG WHERE IDPOG = :IDPOG";
        auto ofContract = [&](const char* idField, const char* column) {
          const Value id = row.Get(idField);
          // A null contract id gives null without running the query.
          return id.IsNull() ? Value() : FirstRowValue(db, contract, {{"IDPOG", id}}, column);
        };
        const BoundParams right = {{"IDNETPT", idNetPt}};
        const std::string security =
            "SELECT N.*, V.NZV FROM NETPTVP N, SFVP V \n"
            "WHERE N.IDNETPT = :IDNETPT AND N.SFVP = V.SFVP";
        const std::string beneficiary = "SELECT * FROM NETPTUPR WHERE IDNETPT = :IDNETPT";
        Value kindName;
        // Under activeKindsOnly an inactive, non-release kind finds no name and stays null.
        if (!row.Get("SFPT").IsNull())
          kindName = FirstRowValue(db,
                                   std::string("SELECT NZV FROM (") +
                                       (activeKindsOnly ? kActiveKinds : kAllKinds) +
                                       ") K WHERE SFPT = :SFPT",
                                   {{"SFPT", row.Get("SFPT")}}, "NZV");
        Value serviceName, legalBasis, beneficiaryType;
        if (!row.Get("SFSTO").IsNull())
          serviceName = FirstRowValue(db, "SELECT SFDOG, NZV FROM SFDOG WHERE SFDOG = :SFDOG",
                                      {{"SFDOG", row.Get("SFSTO")}}, "NZV");
        if (!row.Get("SFPRTEM").IsNull())
          legalBasis = FirstRowValue(db, "SELECT NZV FROM SFPRTEM WHERE SFPRTEM = :SFPRTEM",
                                     {{"SFPRTEM", row.Get("SFPRTEM")}}, "NZV");
        if (!TextOf(row.Get("TIPUPRAVICENJA")).empty())
          beneficiaryType =
              FirstRowValue(db, "SELECT NZV FROM SIF WHERE SSF = 'TIPUPRPT' AND SIF = :SIF",
                            {{"SIF", row.Get("TIPUPRAVICENJA")}}, "NZV");
        // Security and beneficiary lookups show only the first matching line of the right, queried
        // once per column.
        return {FirstRowValue(db, security, right, "NZV"),
                FirstRowValue(db, security, right, "LOT"),
                ofContract("IDPOG", "NZV"),
                ofContract("IDPOG", "KRTKDD"),
                ofContract("IDPOGDPT", "KRTKDD"),
                ofContract("IDPOGDPT", "NZV"),
                ofContract("IDPOGTRP", "NZV"),
                FirstRowValue(db, beneficiary, right, "NZV"),
                FirstRowValue(db, beneficiary, right, "NSL"),
                FirstRowValue(db, beneficiary, right, "MTS"),
                kindName,
                serviceName,
                legalBasis,
                beneficiaryType};
      });
  return PacketOf(out);
}

std::string TTHIRDRIGHT::GetRegisteredRight(int64_t idPt) {
  // Left outer joins keep the register row even when a lookup code has no match; those columns are
  // null.
  return QueryPacket(DM()->dbKiv(),
                     "SELECT R.*, S.NZV AS SFPTLkp, P.NZV AS PogNzv, P.KRTKDD AS PogKrtKDDLkp,\n"
                     "PD.NZV AS DepoLkp, PT.NZV AS ClanKDDLkp, SD.NZV AS StoritevLkp,\n"
                     "SP.NZV AS SfPrTemLkp, SF.NZV AS TipUprLkp \n"
                     "FROM PT R\n"
                     "LEFT OUTER JOIN SFPT S ON R.SFPT = S.SFPT\n"
                     "LEFT OUTER JOIN POG P ON R.IDPOG = P.IDPOG\n"
                     "LEFT OUTER JOIN POG PD ON R.IDPOGDPT = PD.IDPOG\n"
                     "LEFT OUTER JOIN POG PT ON R.IDPOGTRP = PT.IDPOG\n"
                     "LEFT OUTER JOIN SFDOG SD ON R.SFSTO = SD.SFDOG\n"
                     "LEFT OUTER JOIN SFPRTEM SP ON R.SFPRTEM = SP.SFPRTEM\n"
                     "LEFT OUTER JOIN SIF SF ON R.TIPUPRAVICENJA = SF.SIF AND SF.SSF = 'TIPUPRPT'\n"
                     "WHERE R.IDPT = :IDPT",
                     {{"IDPT", idPt}});
}

std::string TTHIRDRIGHT::GetRightSecurities(int64_t idNetPaket, int64_t idNetPt,
                                            const std::string& sfBrk, bool withFees) {
  // A package id above 0 selects the whole package's lines, otherwise only the lines of idNetPt.
  const bool ofPackage = idNetPaket > 0;
  // The first part gives each pending line its lot minus everything already released from it. The
  // second part adds each release as its own row, with the negated register line id and its
  // release date. Grouping then sums lines that share security, custody contract, method and date.
  const std::string sql =
      std::string(
          "select MAX(IDPTVP) as IDPTVP, SFVP, SUM(Lot) as Lot, SFVPLkp, IdPogDptLkp, 0 as "
          "VrdSTO, NACINOBRACUNASTO, DATE_SPROSTITVE from ( \n"
          "SELECT V.IDNETPTVP as IDPTVP, V.SFVP, \n"
          "V.Lot-(select NVL(SUM(LOT_SPROSTITVE),0) from NETPTVPDEL D WHERE "
          "D.IDNETPTVP=V.IDNETPTVP) as Lot, \n"
          "S.NZV AS SFVPLkp, P.NZV AS IdPogDptLkp, PT.NACINOBRACUNASTO, cast(null as Date) as "
          "DATE_SPROSTITVE \n"
          "FROM NETPTVP V  LEFT OUTER JOIN SFVP S ON V.SFVP = S.SFVP  LEFT OUTER JOIN POG P ON "
          "V.IDPOGDPT = P.IDPOG \n"
          "JOIN NETPT PT ON V.IDNETPT=PT.IDNETPT \n"
          "WHERE \n") +
      (ofPackage ? "V.IDNETPAKET = :IDNETPAKET" : "V.IDNETPT = :IDNETPT") +
      "\n   UNION ALL \n"
      "   select (-1)*VP.IDPTVP as IDPTVP, S.SFVP, PTD.LOT_SPROSTITVE, S.NZV AS SFVPLkp, \n"
      "     P.NZV AS IdPogDptLkp, PT.NACINOBRACUNASTO, PTD.DATE_SPROSTITVE  \n"
      "   from NETPT PT JOIN NETPTVPDEL PTD ON PT.IDNETPAKET=PTD.IDNETPAKET \n"
      // Each release once: under its own request, not under every right of the package.
      "     AND (PTD.IDNETPTUKINITEV = PT.IDNETPT OR PTD.IDNETPTUKINITEV IS NULL) \n"
      "   JOIN NETPTVP VP ON PTD.IDNETPTVP=VP.IDNETPTVP \n"
      "   JOIN SFVP S ON VP.SFVP=S.SFVP \n"
      "   JOIN POG P ON PT.IDPOG=P.IDPOG \n"
      "WHERE \n" +
      (ofPackage ? "PT.IDNETPAKET = :IDNETPAKET" : "PT.IDNETPT = :IDNETPT") +
      "\n ) A \n"
      " GROUP BY SFVP, SFVPLkp, IdPogDptLkp, NACINOBRACUNASTO, DATE_SPROSTITVE ";
  // Only the parameter the chosen WHERE clause names is bound.
  const BoundParams params = {ofPackage ? std::pair<std::string, Value>{"IDNETPAKET", idNetPaket}
                                        : std::pair<std::string, Value>{"IDNETPT", idNetPt}};
  data::DataSet lines = QueryRowsOf(DM()->dbKiv(), sql, params);
  if (!withFees || lines.IsEmpty()) return PacketOf(lines);
  // Fees need the right itself, so idNetPt must name an existing pending right even when the lines
  // are of a package.
  if (!LocateRight(idNetPt)) throw RadodError(ec::InternalError);
  SecurityLineFeeRequest fee;
  fee.sfSto = IntOf(Field("SFSTO"));
  fee.method = TextOf(Field("NACINOBRACUNASTO"));
  // A right with no positive register id is valued as pending, by its pending id; otherwise it is
  // valued by its register id.
  fee.fromPending = IntOf(Field("IDPT")) <= 0;
  fee.rightId = fee.fromPending ? idNetPt : IntOf(Field("IDPT"));
  // A right without a day is valued as of today.
  fee.dan = Field("DAN").IsNull() ? Clock::Today() : Field("DAN").AsDateTime();
  fee.idPog = IntOf(Field("IDPOG"));
  fee.sfBrk = sfBrk;
  // VrdSTO comes from the literal 0 in the SQL, so its field is retyped Float before the fee
  // amounts are stored.
  const int vrdSto = lines.FieldIndex("VRDSTO");
  std::vector<data::FieldDef> fields = lines.Fields();
  fields[vrdSto].type = data::FieldType::Float;
  data::DataSet out(std::move(fields));
  out.Open();
  for (lines.First(); !lines.Eof(); lines.Next()) {
    std::vector<Value> values;
    for (int i = 0; i < lines.FieldCount(); ++i) values.push_back(lines.Get(i));
    fee.sfVp = IntOf(lines.Get("SFVP"));
    // Lots are rounded to whole units, half away from zero: 12.5 becomes 13.
    fee.quantity = std::llround(orders::FloatOf(lines.Get("LOT")));
    values[vrdSto] = Value(ValueSecurityLine(*DM(), fee));
    out.LoadRow(std::move(values));
  }
  // Rewinds the built set so the packet starts at its first row.
  out.First();
  return PacketOf(out);
}

std::string TTHIRDRIGHT::GetBeneficiaries(int64_t idNetPaket, int64_t idNetPt, bool parties) {
  const bool ofPackage = idNetPaket > 0;
  // The pending id column is aliased to its register name (IDPTUPR or IDPTUPRDNS), so both tables
  // give packets with the same columns.
  const std::string sql = std::string("SELECT U.NZV, U.NSL, U.MTS, U.RCN, U.DELEZ\n") +
                          (parties ? ", IDNETPTUPRDNS as IDPTUPRDNS\nFROM NETPTUPRDNS U\n"
                                   : ", IDNETPTUPR as IDPTUPR\nFROM NETPTUPR U\n") +
                          "WHERE\n" +
                          (ofPackage ? "U.IDNETPAKET = :IDNETPAKET" : "U.IDNETPT = :IDNETPT");
  return QueryPacket(DM()->dbKiv(), sql,
                     {ofPackage ? std::pair<std::string, Value>{"IDNETPAKET", idNetPaket}
                                : std::pair<std::string, Value>{"IDNETPT", idNetPt}});
}

std::string TTHIRDRIGHT::GetRightBeneficiaries(int64_t idNetPt, bool parties) {
  const std::string sql = std::string("SELECT U.NZV, U.NSL, U.MTS, U.RCN, U.DELEZ\n") +
                          (parties ? ", U.IDNETPTUPRDNS as IDPTUPRDNS\nFROM NETPTUPRDNS U\n"
                                   : ", U.IDNETPTUPR as IDPTUPR\nFROM NETPTUPR U\n") +
                          "WHERE U.IDNETPT = :IDNETPT";
  return QueryPacket(DM()->dbKiv(), sql, {{"IDNETPT", idNetPt}});
}

std::string TTHIRDRIGHT::GetPackageRights(int64_t idNetPaket, const std::string& statusList,
                                          const std::string& order) {
  // The status list and order text are checked and turned into bind values and an ORDER BY.
  // Invalid input never reaches the SQL.
  const PackageRightsFilter filter = MakePackageRightsFilter(statusList, order);
  if (!filter.valid) throw RadodError(ec::InternalError);
  BoundParams params = {{"IDNETPAKET", idNetPaket}};
  std::string sql = "SELECT * FROM NETPT \nWHERE IdNetPaket = :IDNETPAKET";
  if (!filter.statuses.empty()) {
    sql += "\nAND Status IN (";
    // Each status gets its own bind. For the statuses V and Z the clause reads "Status IN (:ST0,
    // :ST1)".
    for (size_t i = 0; i < filter.statuses.size(); ++i) {
      const std::string name = "ST" + std::to_string(i);
      sql += (i ? ", :" : ":") + name;
      params.emplace_back(name, filter.statuses[i]);
    }
    sql += ")";
  }
  sql += "\nORDER BY " + filter.orderBy;
  data::DataSet rows = QueryRowsOf(DM()->dbKiv(), sql, params);
  if (rows.IsEmpty()) return {};
  // Kind names are read once into a map instead of running one query per row. A right whose kind
  // is neither active nor a release kind gets a null OpisGRP.
  std::map<int64_t, Value> kindNames;
  {
    data::db::Query kinds(DM()->dbKiv(),
                          "SELECT * FROM SFPT WHERE ((AKT='D') OR (SFTP3='Y')) ORDER BY NZV");
    kinds.Open();
    while (kinds.Next()) kindNames[IntOf(kinds.Get("SFPT"))] = kinds.Get("NZV");
  }
  const data::DataSet out = orders::WithCalculatedFields(
      rows, {orders::TextField("OpisGRP", 50)}, [&](data::DataSet& row) -> std::vector<Value> {
        const auto kind = kindNames.find(IntOf(row.Get("SFPT")));
        return {kind == kindNames.end() ? Value() : kind->second};
      });
  return PacketOf(out);
}

PackageRightsSummary TTHIRDRIGHT::GetPackageRightsSummary(int64_t idNetPaket) {
  PackageRightsSummary summary;
  const data::DataSet rows = QueryRowsOf(
      DM()->dbKiv(),
      "SELECT N.IDNETPT, N.IZBRIS, N.STATUS, K.NZV FROM NETPT N LEFT OUTER JOIN "
      "(SELECT * FROM SFPT WHERE ((AKT='D') OR (SFTP3='Y'))) K ON K.SFPT = N.SFPT "
      "WHERE N.IdNetPaket = :IDNETPAKET AND N.Status IN ('V','Z','P','B','D','S','N','R') "
      "ORDER BY N.IdNetPT",
      {{"IDNETPAKET", idNetPaket}});
  // Columns are read by position: 1 is IZBRIS, 2 is STATUS, 3 is the kind name.
  for (const data::Row& row : rows.Rows()) {
    ++summary.count;
    const std::string izbris = TextOf(row.values[1]);
    if (TextOf(row.values[2]) == "Z") ++summary.refused;
    // Every row adds its kind name and a comma. A deletion request adds "-izbris", so two rights
    // give "A,B-izbris," before the trim.
    summary.description += TextOf(row.values[3]) + (izbris == "D" ? "-izbris" : "") + ",";
  }
  // Drops the trailing comma. A package with no matching rights keeps an empty description and
  // zero counts.
  if (!summary.description.empty()) summary.description.pop_back();
  return summary;
}

bool TTHIRDRIGHT::PledgesHaveSecurities(int64_t idNetPaket) {
  // The left join with grouping per right gives a count of 0 for a right with no security lines.
  data::db::Query q(DM()->dbKiv(),
                    " select P.PREDMETZASTAVE, count(V.IDNETPTVP) as CountPTVP from NETPT P LEFT "
                    "OUTER JOIN NETPTVP V ON P.IDNETPT=V.IDNETPT \n"
                    " where P.idnetpaket=:IDNETPAKET\n"
                    " group by P.IDNETPT, P.PREDMETZASTAVE ");
  q.Set("IDNETPAKET", idNetPaket).Open();
  while (q.Next())
    if (TextOf(q.Get("PREDMETZASTAVE")) == "V" && IntOf(q.Get("CountPTVP")) == 0) return false;
  return true;
}

std::string TTHIRDRIGHT::GetContractRights(int64_t idPog) {
  // The latest recording request of each right: every pending id is its own group, so the
  // largest id stands for the largest of the groups.
  return QueryPacket(
      DM()->dbKiv(),
      "SELECT IdPt, Dan, (select NZV from SFPT where SFPT=P.SFPT) as Pravica, (select NZV from "
      "POG where IDPOG=P.IDPOGDPT) as Depo, P.VeljaDo,\n"
      "(SELECT   NVL (MAX(IDNETPAKET), 0) FROM   NETPT WHERE   idpt = P.IDPT AND IZBRIS='N') AS "
      "IdNetPaket,\n"
      "(SELECT   NVL (MAX(IdNetPT), 0) FROM   NETPT WHERE   idpt = P.IDPT AND IZBRIS='N') AS "
      "IdNetPT,\n"
      "S.SFTP3\n"
      "FROM PT P, SFPT S\n"
      "WHERE IDPOG = :IDPOG\n"
      "AND (DanIzbrisa is NULL or DanIzbrisa > :Dan)\n"
      "AND P.SFPT=S.SFPT",
      {{"IDPOG", idPog}, {"Dan", Clock::Today().AddDays(1)}});
}

}  // namespace radod::domain::rights
