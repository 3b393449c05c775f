// Contracts: creation, the branch change, lookups, packets and lists.
#include "domain/contracts/pog_bodm.h"


#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/db/transaction_scope.h"
#include "data/ids/id_bodm.h"
#include "data/query/uni_query.h"
#include "datapacket/packet_reader.h"
#include "datapacket/packet_writer.h"
#include "datapacket/request_reader.h"
#include "domain/clients/name_text.h"
#include "domain/clients/osb_bodm.h"
#include "domain/codes/bnt_bodm.h"
#include "domain/contracts/activity_codes.h"
#include "domain/contracts/contract_derived_fields.h"
#include "domain/contracts/pog_bon_bodm.h"
#include "security/actionlog/act_bodm.h"
#include "security/actionlog/action_log_hooks.h"
#include "settings/iniset_bodm.h"

namespace radod::domain {
namespace {

using data::DataSet;
using data::Value;

// The activity codes used when the session user's PoslDjv parses to no codes. GetPogListKrtBnk
// also uses them when no kind is given and allActivities is off.
const std::vector<std::string> kDefaultActivities{"N", "U", "L", "X"};
// The portal set is the default set plus "C". GetPogListKrtBnk picks it when allActivities is set
// and no kind is given.
const std::vector<std::string> kPortalActivities{"N", "C", "U", "L", "X"};

// Null and the empty string both count as blank, so the defaults below fill either one.
bool IsEmptyText(const Value& v) { return v.IsNull() || v.AsString().empty(); }

// A copy of the request's current row in which fields are renamed (request name -> contract
// column), so that the field-copy rule can copy them.
DataSet Renamed(const DataSet& request,
                const std::vector<std::pair<std::string, std::string>>& names) {
  // The renaming works on a copy of the field definitions and ignores case, so "USR" and "usr"
  // both become "UsrPog". The field order is kept, which lets the values below be copied by
  // position.
  std::vector<data::FieldDef> fields = request.Fields();
  for (data::FieldDef& f : fields)
    for (const auto& [from, to] : names)
      if (IEquals(f.name, from)) f.name = to;
  DataSet out(std::move(fields));
  // The copy is opened even for an empty request, so the caller gets an open data set with no rows
  // rather than a closed one.
  out.Open();
  if (!request.IsEmpty()) {
    std::vector<Value> values;
    for (int i = 0; i < request.FieldCount(); ++i) values.push_back(request.Get(i));
    out.LoadRow(std::move(values));
  }
  return out;
}

// The state condition of the contract lists; prefix is "P." or empty.
void AddStateCondition(data::query::TUniQuery& q, std::string_view state,
                       const std::string& prefix) {
  // An empty state adds no condition, so running and closed contracts are both listed.
  if (state.empty()) return;
  // A contract is active when it has no closing day (DanPrp) or one after today. "closed" is the
  // exact negation, so the two states split every row: a DanPrp equal to today counts as closed.
  if (state == "active")
    q.AddSQL("AND (" + prefix + "DanPrp IS NULL OR " + prefix + "DanPrp > :DAN)");
  else if (state == "closed")
    q.AddSQL("AND NOT (" + prefix + "DanPrp IS NULL OR " + prefix + "DanPrp > :DAN)");
  else
    throw RadodError(ec::InvalidPogListState, {state});
  // :DAN is bound only after a condition that uses it has been added.
  q.SetParam("DAN", Clock::Today());
}

std::string PacketOrEmpty(data::query::TDMQuery& q) {
  q.Open();
  // Without rows the answer is the empty string, not an empty packet. The query is closed either
  // way.
  std::string packet = q.IsEmpty() ? std::string() : datapacket::WritePacket(q);
  q.Close();
  return packet;
}

}  // namespace

TPOGBODM::TPOGBODM() : TBODM() { Setup(); }

TPOGBODM::TPOGBODM(data::pool::TDM* dm) : TBODM(dm) { Setup(); }

TPOGBODM::~TPOGBODM() = default;

void TPOGBODM::Setup() {
  // The action log must exist before AttachActionLog binds it to both tables below. It is built on
  // this module's connection module.
  log_ = std::make_unique<security::TACTBODM>(DM());
  tPOG_.SetTableName("POG");
  tPOS_.SetTableName("POS");
  RegisterDataSet(tPOG_);
  RegisterDataSet(tPOS_);
  // Every post of a contract row, from any writer of tPOG_, passes through BeforePost.
  tPOG_.AddBeforePost([this](DataSet& row) { BeforePost(row); });
  security::AttachActionLog(tPOG_, *log_);
  // Position rows get a new IdPos only on insert; an edit keeps its key.
  tPOS_.AddBeforePost([this](DataSet& row) {
    if (row.State() == data::DataSetState::Insert)
      row.Set("IDPOS", data::ids::TIDBODM(DM()).NewId("IdPos"));
  });
  security::AttachActionLog(tPOS_, *log_);
}

TOSBBODM& TPOGBODM::Osb() {
  // Created on first use on this module's connection module and kept for its life. Bnt and PogBon
  // work the same way.
  if (!osb_) osb_ = std::make_unique<TOSBBODM>(DM());
  return *osb_;
}

codes::TBNTBODM& TPOGBODM::Bnt() {
  if (!bnt_) bnt_ = std::make_unique<codes::TBNTBODM>(DM());
  return *bnt_;
}

TPOGBONBODM& TPOGBODM::PogBon() {
  if (!pogBon_) pogBon_ = std::make_unique<TPOGBONBODM>(DM());
  return *pogBon_;
}

// Every writer of a contract: the defaults, the key and the two position rows of a new one.
void TPOGBODM::BeforePost(DataSet& row) {
  // SfTac defaults to "C" on every post, edits included, whenever it is blank. The lists exclude
  // only SfTac "T".
  if (IsEmptyText(row.Get("SFTAC"))) row.Set("SFTAC", Value("C"));
  if (row.State() != data::DataSetState::Insert) return;
  // The key comes from the "IdPog" id sequence and is set before Post, so CreatePog reads it back
  // after Post.
  const int64_t idPog = data::ids::TIDBODM(DM()).NewId("IdPog");
  row.Set("IDPOG", idPog);
  if (IsEmptyText(row.Get("PRKPENDING"))) row.Set("PRKPENDING", Value("N"));
  // Contracts of kind "S" get no positions. CreatePog sets kind "S" for activity "X", so those
  // contracts skip this step.
  if (row.Get("SFPOG") == Value("S")) return;
  // Every other new contract gets one "N" and one "R" position. AddPosition skips a kind that is
  // already stored.
  AddPosition(idPog, "N");
  AddPosition(idPog, "R");
}

void TPOGBODM::AddPosition(int64_t idPog, const char* sfPos) {
  {
    // A position of that kind already stored for the contract ends the call, so repeated calls add
    // no duplicates. The block closes this query before tPOS_ is written.
    data::db::Query existing(DM()->dbKiv(),
                             "SELECT IdPos FROM POS WHERE IdPog = :IdPog AND SfPos = :SfPos");
    existing.Set("IdPog", idPog).Set("SfPos", sfPos);
    existing.Open();
    if (existing.Next()) return;
  }
  if (!IEquals(tPOS_.IndexFieldNames(), "IDPOS")) tPOS_.SetIndexFieldNames("IDPOS");
  tPOS_.OpenFiltered();
  tPOS_.Append();
  // If a Set or the Post fails, the append is cancelled so tPOS_ does not stay in insert state.
  // The error is then rethrown, which also fails the contract's Post.
  try {
    tPOS_.Set("IDPOG", idPog);
    tPOS_.Set("SFPOS", sfPos);
    tPOS_.Post();
  } catch (...) {
    tPOS_.Cancel();
    throw;
  }
}

bool TPOGBODM::LocatePog(int64_t idPog) {
  // The index is switched to IDPOG only when it differs. LocatePogKrtKDD always leaves it on
  // KRTKDD.
  if (!IEquals(tPOG_.IndexFieldNames(), "IDPOG")) tPOG_.SetIndexFieldNames("IDPOG");
  tPOG_.OpenFiltered();
  return tPOG_.FindKeyRange({Value(idPog)});
}

bool TPOGBODM::LocatePogKrtKDD(std::string_view krtKdd) {
  tPOG_.SetIndexFieldNames("KRTKDD");
  tPOG_.OpenFiltered();
  return tPOG_.FindKeyRange({Value(krtKdd)});
}

int64_t TPOGBODM::CreatePog(std::string_view request) {
  DataSet packet;
  // A request that cannot be read as a packet is reported as an internal error.
  if (!datapacket::LoadPacket(request, packet)) throw RadodError(ec::InternalError);
  return CreatePog(packet);
}

int64_t TPOGBODM::CreatePog(const DataSet& request) {
  const DataSet renamed =
      Renamed(request, {{"Usr", "UsrPog"}, {"SfOrg", "SfOrgPog"}, {"Opomba", "Txt"}});
  // A missing, blank or non-numeric SfOsb becomes 0 and is then passed to LocateOsb.
  const int64_t sfOsb =
      TryParseInt(Trim(datapacket::GetPacketValue(request, "SfOsb", ""))).value_or(0);
  data::db::Connection& db = DM()->dbKiv();
  // Commit is reached only after the POGZRR insert, so an exception at any step skips it.
  data::db::TransactionScope transaction(db);

  if (!IEquals(tPOG_.IndexFieldNames(), "IDPOG")) tPOG_.SetIndexFieldNames("IDPOG");
  tPOG_.OpenFiltered();
  tPOG_.Append();
  int64_t idPog = 0;
  try {
    // Fixed defaults for each new contract. None of them is among the copied names. SFORG starts
    // at 0 so that the check below can tell whether INI supplied an organisation.
    tPOG_.Set("SFORG", 0);
    tPOG_.Set("SFOSBPOG", 2);
    tPOG_.Set("DANPOG", Clock::Today());
    tPOG_.Set("PTFVP", "D");
    tPOG_.Set("PTFGOT", "D");
    tPOG_.Set("SFKRS", "P");
    tPOG_.Set("RBBREZAKONTACIJE", "D");
    datapacket::CopyPacketFields(
        tPOG_, renamed,
        {"KrtKDD", "Krt", "SfDjv", "PogDmc", "PogTT", "UsrPog", "SfOrgPog", "BrkPoo", "SfPog"});
    TOSBBODM& osb = Osb();
    // The client's upper-cased name becomes NZV. An unknown client raises before Post, so nothing
    // is appended.
    if (!osb.LocateOsb(sfOsb)) throw RadodError(ec::InternalError);
    tPOG_.Set("NZV", UpperCaseName(osb.OsbNzvIme()));
    datapacket::CopyPacketFields(tPOG_, renamed, {"SfOsb", "TxtNsl", "Txt"});

    const Value sfDjv = tPOG_.Get("SFDJV");
    // Activity "X" turns BPD reporting off and forces kind "S" and SfVlTvrd "E"; every other
    // activity reports.
    if (sfDjv == Value("X")) {
      tPOG_.Set("POROCANJEBPD", "N");
      tPOG_.Set("SFPOG", "S");
      tPOG_.Set("SFVLTVRD", "E");
    } else {
      tPOG_.Set("POROCANJEBPD", "D");
    }
    // For N, U and L the organisation comes from INI row 1. If that row is missing or its SFORG is
    // null or 0, the session's SfOrg is used instead. Other activities always get the session's
    // SfOrg.
    if (sfDjv == Value("N") || sfDjv == Value("U") || sfDjv == Value("L")) {
      data::db::Query ini(db, "SELECT SFORG FROM INI WHERE IDINI = 1");
      ini.Open();
      if (ini.Next()) tPOG_.Set("SFORG", ini.Get(size_t{0}));
    }
    if (tPOG_.Get("SFORG").IsNull() || tPOG_.Get("SFORG").AsInt() == 0)
      tPOG_.Set("SFORG", DM()->SfOrg);
    if (IsEmptyText(tPOG_.Get("POGDMC"))) tPOG_.Set("POGDMC", "N");
    if (IsEmptyText(tPOG_.Get("POGTT"))) tPOG_.Set("POGTT", "N");
    // EMPTYGOT is "D" only for trading ("N").
    tPOG_.Set("EMPTYGOT", sfDjv == Value("N") ? "D" : "N");
    settings::TINISETBODM settings(DM());
    // SfPogSrc is written only when the setting is on; an empty default is stored as null.
    if (settings.IzvorPogodbe()) {
      const std::string source = settings.IzvorPogodbeDefault();
      tPOG_.Set("SFPOGSRC", source.empty() ? Value() : Value(source));
    }
    tPOG_.Post();
    idPog = tPOG_.Get("IDPOG").AsInt();
  } catch (...) {
    tPOG_.Cancel();
    throw;
  }
  // Locating the row again leaves the new contract current in tPOG_. Failing to find it raises
  // before Commit.
  if (!LocatePog(idPog)) throw RadodError(ec::InternalError);
  // Each new contract gets a POGZRR row with SfZrr "7", inside the same transaction.
  AddPogZrr(idPog, "7");
  transaction.Commit();
  return idPog;
}

int64_t TPOGBODM::SavePog(std::string_view request) {
  // An empty request is not an error: it answers 0 without touching the database.
  if (request.empty()) return 0;
  DataSet packet;
  if (!datapacket::LoadPacket(request, packet)) throw RadodError(ec::InternalError);
  // A missing IdPog becomes 0, LocatePog then fails and the call raises ecInternalError.
  const int64_t idPog =
      TryParseInt(Trim(datapacket::GetPacketValue(packet, "IdPog", ""))).value_or(0);
  if (!LocatePog(idPog)) throw RadodError(ec::InternalError);
  data::db::Connection& db = DM()->dbKiv();
  data::db::TransactionScope transaction(db);
  tPOG_.Edit();
  try {
    // Only these three fields are copied; other fields in the request are ignored.
    datapacket::CopyPacketFields(tPOG_, packet, {"SfRcn", "IdPoo", "TxtNsl"});
    tPOG_.Post();
  } catch (...) {
    tPOG_.Cancel();
    throw;
  }
  transaction.Commit();
  // After commit the contract is located again so tPOG_ shows the saved row.
  if (!LocatePog(idPog)) throw RadodError(ec::InternalError);
  return idPog;
}

std::string TPOGBODM::ContractPacket(const DataSet& rows) {
  // Tariffs for all rows are read through PogBon in one pass and named through Bnt; both are
  // created on first use.
  return datapacket::WritePacket(ContractRowsWithDerivedFields(rows, PogBon(), Bnt()));
}

std::string TPOGBODM::GetPog(int64_t idPog) {
  data::query::TDMQuery q(&DM()->dbKiv(), "qPog");
  q.AddSQL("SELECT * FROM POG");
  q.AddSQL("WHERE IDPOG = :IDPOG");
  q.SetParam("IDPOG", idPog);
  q.Open();
  std::string packet = q.IsEmpty() ? std::string() : ContractPacket(q);
  q.Close();
  return packet;
}

PogList TPOGBODM::GetPogList(int64_t sfOsb, std::string_view state, bool ownTradingOnly,
                             bool withClientType) {
  PogList list;
  // Client 0 answers an empty list without a query.
  if (sfOsb == 0) return list;
  const std::vector<std::string> allowed = ParseActivityCodes(DM()->PoslDjv);
  data::query::TDMQuery q(&DM()->dbKiv(), "qPogList");
  q.AddSQL(withClientType ? "SELECT P.* , O.SFSOS" : "SELECT P.* ");
  q.AddSQL(withClientType ? "FROM POG P, OSB O" : "FROM POG P");
  q.AddSQL("WHERE P.SFOSB = :SFOSB");
  q.AddSQL("AND (P.SfTac IS NULL OR P.SfTac <> 'T')");
  if (withClientType) q.AddSQL("AND O.SFOSB = P.SFOSB");
  // With a non-empty user set, ownTradingOnly keeps only "N" if the user may see it. Otherwise it
  // adds IdPog = 0, so trading contracts are not listed. Example: PoslDjv giving {"U","L"} adds
  // "AND P.IdPog = 0".
  if (!allowed.empty()) {
    if (!ownTradingOnly)
      AddActivityIn(q, "AND P.SFDJV ", allowed);
    else
      q.AddSQL(std::find(allowed.begin(), allowed.end(), "N") != allowed.end() ? "AND P.SFDJV = 'N'"
                                                                               : "AND P.IdPog = 0");
  } else {
    AddActivityIn(q, "AND P.SFDJV ",
                  ownTradingOnly ? std::vector<std::string>{"N"} : kDefaultActivities);
  }
  AddStateCondition(q, state, "P.");
  // Contracts without KrtKDD come last.
  q.AddSQL("ORDER BY P.KRTKDD NULLS LAST");
  q.SetParam("SFOSB", sfOsb);
  q.Open();
  if (!q.IsEmpty()) {
    list.packet = ContractPacket(q);
    list.count = static_cast<int64_t>(q.RecordCount());
    // count and firstIdPog come from the same open query, so firstIdPog is the first contract in
    // KRTKDD order.
    list.firstIdPog = q.Rows().front().values[static_cast<size_t>(q.FieldIndex("IDPOG"))].AsInt();
  }
  q.Close();
  return list;
}

std::string TPOGBODM::GetPogListKrtBnk(std::string_view krtBnk, std::string_view state,
                                       bool allActivities, std::string_view kind) {
  TOSBBODM& osb = Osb();
  // An unknown bank customer number answers empty without querying contracts.
  if (!osb.LocateOsbKrtBnk(krtBnk)) return {};
  const int64_t sfOsb = osb.SfOsb();
  if (sfOsb == 0) return {};
  data::query::TDMQuery q(&DM()->dbKiv(), "qPogListKrtBnk");
  q.AddSQL("SELECT * FROM POG");
  q.AddSQL("WHERE SFOSB = :SFOSB");
  // A non-empty kind other than the three adds no activity condition, so every activity of the
  // client is listed.
  if (kind == "market")
    q.AddSQL("AND SfDjv = 'N'");
  else if (kind == "fund")
    q.AddSQL("AND SfDjv = 'X'");
  else if (kind == "manage")
    q.AddSQL("AND SfDjv = 'U'");
  else if (kind.empty())
    AddActivityIn(q, "AND SfDjv ", allActivities ? kPortalActivities : kDefaultActivities);
  AddStateCondition(q, state, "");
  q.AddSQL("ORDER BY KRTKDD NULLS LAST");
  q.SetParam("SFOSB", sfOsb);
  q.Open();
  std::string packet = q.IsEmpty() ? std::string() : ContractPacket(q);
  q.Close();
  return packet;
}

std::string TPOGBODM::GetPogTrg(std::string_view activity, int64_t sfTrg, bool allMarkets) {
  data::query::TDMQuery q(&DM()->dbKiv(), "qPogTrg");
  q.AddSQL("SELECT * FROM POG");
  q.AddSQL("WHERE SfDjv = :SFDJV");
  // The market filter is skipped only for market 0 together with allMarkets; market 0 without
  // allMarkets still filters. For "A" the filter goes through POGPSRTRG, not the contract's own
  // SfTrg.
  if (sfTrg != 0 || !allMarkets) {
    if (activity == "A")
      q.AddSQL("AND IdPog IN (SELECT T.IdPogPsr FROM POGPSRTRG T WHERE T.SfTrg = :SfTrg)");
    else
      q.AddSQL("AND SfTrg = :SFTRG");
    q.SetParam("SFTRG", sfTrg);
  }
  q.AddSQL("AND (DanPrp IS NULL OR DanPrp > :DAN)");
  q.AddSQL("ORDER BY Nzv");
  q.SetParam("SFDJV", std::string(activity));
  q.SetParam("DAN", Clock::Today());
  q.Open();
  std::string packet = q.IsEmpty() ? std::string() : ContractPacket(q);
  q.Close();
  return packet;
}

bool TPOGBODM::HasPogDjv(int64_t sfOsb, std::string_view activity) {
  if (sfOsb == 0) return false;
  const std::string code = CheckedActivityCode(activity);
  const std::vector<std::string> allowed = ParseActivityCodes(DM()->PoslDjv);
  data::query::TDMQuery q(&DM()->dbKiv(), "qHasPogDjv");
  q.AddSQL("SELECT * FROM POG");
  q.AddSQL("WHERE SFOSB = :SFOSB");
  q.AddSQL("AND SFDJV = :SFDJV");
  // Both conditions must hold: an activity outside the user's visible set answers false even when
  // such a contract exists.
  AddActivityIn(q, "AND SFDJV ", allowed.empty() ? kDefaultActivities : allowed);
  q.AddSQL("AND (DanPrp IS NULL OR DanPrp > :DAN)");
  q.SetParam("SFOSB", sfOsb);
  q.SetParam("SFDJV", code);
  q.SetParam("DAN", Clock::Today());
  q.Open();
  const bool found = !q.IsEmpty();
  q.Close();
  return found;
}

std::string TPOGBODM::GetPogKrtBIS(std::string_view krtBis, std::string_view activity) {
  data::query::TDMQuery q(&DM()->dbKiv(), "qPogKrtBIS");
  q.AddSQL("select IdPog from POG");
  q.AddSQL("where SFDJV=:SFDJV");
  q.AddSQL("AND KRTBIS=:KRTBIS");
  q.AddSQL("AND (DANPRP IS NULL OR DANPRP> :DAN)");
  q.SetParam("SFDJV", std::string(activity));
  q.SetParam("KRTBIS", std::string(krtBis));
  q.SetParam("DAN", Clock::Today());
  q.Open();
  // Only the first row's IdPog is returned, as text.
  std::string id = q.IsEmpty() ? std::string() : q.Get("IDPOG").AsString();
  q.Close();
  return id;
}

std::string TPOGBODM::GetSfPogSrc(int64_t idPog) {
  data::query::TDMQuery q(&DM()->dbKiv(), "qSfPogSrc");
  q.AddSQL("SELECT P.SfPog, S.Krt, S.Nzv, S.SfPogSrc");
  q.AddSQL("FROM POG P JOIN SFPOG S ON S.SfPog = P.SfPog");
  q.AddSQL("WHERE P.IdPog = :IdPog AND S.SfPogSrc = :SfPogSrc");
  q.SetParam("IdPog", idPog);
  // The kind row comes back only when its source equals this setting; otherwise the answer is
  // empty.
  q.SetParam("SfPogSrc", settings::TINISETBODM(DM()).ZDBK_SfPogSrcSolvanta());
  return PacketOrEmpty(q);
}

std::string TPOGBODM::GetSfPog(int64_t idPog, std::string_view activity) {
  std::string sfDjv(activity);
  // With an id, a contract that has a kind answers just that kind. Without a kind, its SfDjv is
  // used when the caller gave no activity. Example: a contract with null SfPog and SfDjv "N",
  // asked with activity "", gives the active kinds of "N".
  if (idPog != 0) {
    data::db::Query contract(DM()->dbKiv(), "SELECT SfPog, SfDjv FROM POG WHERE IdPog = :IdPog");
    contract.Set("IdPog", idPog);
    contract.Open();
    if (contract.Next()) {
      const Value sfPog = contract.Get(size_t{0});
      if (!IsEmptyText(sfPog)) {
        data::query::TDMQuery q(&DM()->dbKiv(), "qSfPog");
        q.SetSQL("SELECT SfPog, Nzv FROM SFPOG WHERE SfPog = :SfPog");
        q.SetParam("SfPog", sfPog);
        return PacketOrEmpty(q);
      }
      if (sfDjv.empty() && !contract.Get(size_t{1}).IsNull())
        sfDjv = contract.Get(size_t{1}).AsString();
    }
  }
  // With no activity from either source, the answer is empty.
  if (sfDjv.empty()) return {};
  data::query::TDMQuery q(&DM()->dbKiv(), "qSfPogDjv");
  q.SetSQL("SELECT SfPog, Nzv FROM SFPOG WHERE SfDjv = :SfDjv AND Akt = :Akt ORDER BY Nzv");
  q.SetParam("SfDjv", sfDjv);
  q.SetParam("Akt", "D");
  return PacketOrEmpty(q);
}

std::string TPOGBODM::GetSkpPogNzv(std::string_view code) {
  data::db::Query q(DM()->dbKiv(), "SELECT NZV FROM SIF WHERE SSF='SKPPOG' AND SIF=:SKPPOG");
  q.Set("SKPPOG", std::string(code));
  q.Open();
  if (!q.Next()) return {};
  const Value nzv = q.Get(size_t{0});
  // A null name answers empty, the same as an unknown code.
  return nzv.IsNull() ? std::string() : nzv.AsString();
}

void TPOGBODM::AddPogZrr(int64_t idPog, std::string_view sfZrr) {
  // Runs on the shared connection, so inside CreatePog it belongs to that transaction.
  data::db::Query q(DM()->dbKiv(), "INSERT INTO POGZRR (IdPog, SfZrr) VALUES (:IdPog, :SfZrr)");
  q.Set("IdPog", idPog).Set("SfZrr", std::string(sfZrr));
  q.Execute();
}

}  // namespace radod::domain
