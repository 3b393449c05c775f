// The package module: new packages, the package save with its checks and the order-book
// transfer, listings, summaries, rejection, copies and contract numbers.
#include "domain/orders/net_paket_bodm.h"

#include <set>

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/db/transaction_scope.h"
#include "data/ids/genid_bodm.h"
#include "data/ids/id_bodm.h"
#include "data/query/uni_query.h"
#include "datapacket/packet_writer.h"
#include "datapacket/request_reader.h"
#include "domain/orders/calculated_fields.h"
#include "domain/orders/database_time.h"
#include "domain/orders/net_nrc_bodm.h"
#include "domain/orders/order_book_lock.h"
#include "domain/orders/order_book_transfer.h"
#include "domain/orders/order_codes.h"
#include "domain/orders/order_listing.h"
#include "domain/orders/row_values.h"
#include "domain/orders/st_counter.h"
#include "domain/orders/table_ports.h"
#include "domain/rights/package_rights_port.h"
#include "security/actionlog/action_log_hooks.h"
#include "settings/iniset_bodm.h"

namespace radod::domain::orders {
namespace {

using data::Value;

// Page length of the package listing: the page count and the OFFSET of each page are both computed
// from it.
constexpr int64_t kPageSize = 10;
// User whose new and copied packages get their send time (SPR, SPRMILLS) stamped at creation,
// equal to the entry time.
constexpr const char* kPortalUser = "VAREDUZUR";

// Linear scan: true only for an exact match with one of the codes, so "" matches nothing unless ""
// is listed.
bool In(const std::string& code, std::initializer_list<const char*> codes) {
  for (const char* c : codes)
    if (code == c) return true;
  return false;
}

// Single-letter activity codes of a user's allowed activities ("N,U" or "'N','U'").
std::vector<std::string> ActivityCodes(const std::string& poslDjv) {
  std::vector<std::string> codes;
  std::string code;
  // Appending a comma flushes the last code. Quotes and spaces are dropped and empty items
  // skipped, so both "N,U" and "'N', 'U'" give {"N","U"}.
  for (char c : poslDjv + ",") {
    if (c == ',') {
      if (!code.empty()) codes.push_back(code);
      code.clear();
    } else if (c != '\'' && c != ' ') {
      code += c;
    }
  }
  return codes;
}

// A LIKE pattern that matches the text as a prefix, with "%" and "_" taken literally.
std::string LiteralPrefixPattern(const std::string& text) {
  // Each of "%", "_" and the escape character "!" gets a "!" in front, to pair with ESCAPE '!' in
  // the query. For example, "a_b" becomes "a!_b%".
  std::string pattern;
  for (char c : text) {
    if (c == '%' || c == '_' || c == '!') pattern += '!';
    pattern += c;
  }
  return pattern + "%";
}

}  // namespace

// The generator id in BeforePost covers appends that leave IDNETPAKET null. The action log is
// attached to the same table, keyed by IDNETPAKET.
TNETPaketBODM::TNETPaketBODM(data::pool::TDM* dm)
    : TBODM(dm),
      log_(dm),
      clients_(std::make_unique<TableClientPort>(*dm)),
      rights_(rights::MakePackageRightsPort(*dm)) {
  tNETPAKET_.SetTableName("NETPAKET");
  RegisterDataSet(tNETPAKET_);
  tNETPAKET_.AddBeforePost([this](data::DataSet& row) {
    if (row.State() == data::DataSetState::Insert && row.Get("IDNETPAKET").IsNull())
      row.Set("IDNETPAKET", data::ids::TGENIDBODM(DM()).NextGenId("NETPAKET.IDNETPAKET"));
  });
  security::AttachActionLog(tNETPAKET_, log_, "IDNETPAKET", "NETPAKET");
}

TNETPaketBODM::~TNETPaketBODM() = default;

void TNETPaketBODM::OpenTable() {
  // The index is reset only when it differs, so repeated locates do not re-apply it.
  if (tNETPAKET_.IndexFieldNames() != "IDNETPAKET") tNETPAKET_.SetIndexFieldNames("IDNETPAKET");
  tNETPAKET_.OpenFiltered();
}

bool TNETPaketBODM::LocatePaket(int64_t idNetPaket) {
  OpenTable();
  // Leaves the table positioned on the package when found; the save, delete and summary methods
  // rely on that current row.
  return tNETPAKET_.FindKeyRange({Value(idNetPaket)});
}

std::string TNETPaketBODM::StatusName(const std::string& code) { return PackageStatusName(code); }

int64_t TNETPaketBODM::GetNewSt(const std::string& sfSt, const std::string& sfKng) {
  return orders::GetNewSt(DM()->dbKiv(), sfSt, sfKng);
}

bool TNETPaketBODM::CanFinishAutomatically(int64_t idNetPaket) {
  return orders::CanFinishAutomatically(*DM(), idNetPaket);
}

int64_t TNETPaketBODM::NewPaket() {
  OpenTable();
  data::pool::TDM& dm = *DM();
  // The database time is read before the transaction so that entry and portal send times share one
  // value.
  const DatabaseTime now = DatabaseTimeWithMillis(dm.dbKiv());
  data::db::TransactionScope transaction(dm.dbKiv());
  tNETPAKET_.Append();
  try {
    tNETPAKET_.Set("VNESENO", now.full);
    tNETPAKET_.Set("VNESENOMILLS", now.millis);
    tNETPAKET_.Set("USR", dm.Usr);
    tNETPAKET_.Set("SFORG", dm.SfOrg);
    tNETPAKET_.Set("STATUS", "0");
    if (dm.Usr == kPortalUser) {
      tNETPAKET_.Set("SPR", now.full);
      tNETPAKET_.Set("SPRMILLS", now.millis);
    }
    tNETPAKET_.Post();
    transaction.Commit();
  } catch (...) {
    // The append is cancelled and the exception rethrown, leaving the transaction scope
    // uncommitted.
    tNETPAKET_.Cancel();
    throw;
  }
  // The id comes from the posted row, filled by the BeforePost generator hook, and the table is
  // then repositioned on it.
  const int64_t id = IntOf(tNETPAKET_.Get("IDNETPAKET"));
  if (!LocatePaket(id)) throw RadodError(ec::InternalError);
  return id;
}

void TNETPaketBODM::AssignContractNumber() {
  // The contract number prefix is the trimmed KRT code of the caller's organisation.
  data::db::Query q(DM()->dbKiv(), "SELECT KRT FROM ORG WHERE SFORG = :SFORG");
  q.Set("SFORG", DM()->SfOrg).Open();
  const std::string code = q.Next() ? std::string(Trim(TextOf(q.Get(size_t{0})))) : std::string();
  q.Close();
  // Without an organisation code no number is assigned and KRT keeps its current value.
  if (code.empty()) return;
  // Each organisation code has its own generator. Code "AB" with generator value 15 gives
  // "AB-<current year>/15".
  const int64_t number = data::ids::TGENIDBODM(DM()).NextGenId("OE-" + code + ".IDKRT");
  tNETPAKET_.Set("KRT", code + "-" + std::to_string(Clock::Today().Parts().year) + "/" +
                            std::to_string(number));
}

void TNETPaketBODM::ApplyPriceListGroupRule(int64_t sfOsb, const std::string& oldCode,
                                            const std::string& newCode) {
  settings::TINISETBODM iniSet(DM());
  // Runs only when the setting does not disable it, and only when consent moves from R or N to P
  // or U.
  if (iniSet.NoSfSgsBntCheck()) return;
  if (!In(oldCode, {"R", "N"}) || !In(newCode, {"P", "U"})) return;
  data::db::Connection& db = DM()->dbKiv();
  Value sfBnt(int64_t{0}), sfBntTT(int64_t{0});
  {
    data::db::Query q(db, "SELECT SFBNT, SFBNTTT FROM INI");
    q.Open();
    if (q.Next()) {
      // Without an INI row both groups stay 0.
      sfBnt = IntOf(q.Get("SFBNT"));
      sfBntTT = IntOf(q.Get("SFBNTTT"));
    }
  }
  const bool withForeign = iniSet.BntTTEnabled();
  std::vector<int64_t> contracts;
  {
    // Contract ids are collected first so that the reading query is closed before the inserts and
    // updates run on the same connection.
    data::db::Query q(
        db,
        "SELECT POG.IDPOG,POG.NZV,POG.SFPOG FROM POG, SFPOG WHERE POG.SFPOG=SFPOG.SFPOG AND "
        "POG.SFOSB=:SFOSB AND POG.SFDJV='N' AND SFPOG.SFPOGSRC='P'");
    q.Set("SFOSB", sfOsb).Open();
    while (q.Next()) contracts.push_back(IntOf(q.Get("IDPOG")));
  }
  const DateTime today = Clock::Today();
  // Adds a POGBON row of the type valid from today only when none exists, so a second save on the
  // same day inserts no duplicate.
  auto ensureGroup = [&](int64_t idPog, const char* type, const Value& group) {
    data::db::Query q(
        db, "SELECT * FROM POGBON WHERE IDPOG=:IDPOG AND SFTYPE=:SFTYPE AND VELJAOD=:VELJAOD");
    q.Set("IDPOG", idPog).Set("SFTYPE", type).Set("VELJAOD", today).Open();
    const bool exists = q.Next();
    q.Close();
    if (exists) return;
    data::db::Query insert(db,
                           "INSERT INTO POGBON(IDPOGBON,IDPOG,SFTYPE,SFBNT,VELJAOD) VALUES "
                           "(:IDPOGBON,:IDPOG,:SFTYPE,:SFBNT,:VELJAOD)");
    insert.Set("IDPOGBON", data::ids::TIDBODM(DM()).NewId("IDPOGBON"));
    insert.Set("IDPOG", idPog).Set("SFTYPE", type).Set("SFBNT", group).Set("VELJAOD", today);
    insert.Execute();
  };
  for (int64_t idPog : contracts) {
    ensureGroup(idPog, "D", sfBnt);
    if (withForeign) ensureGroup(idPog, "T", sfBntTT);
    // After the group rows are written, the contract's SFPOG is cleared; such contracts are no
    // longer matched by the SFPOGSRC='P' query.
    data::db::Query clear(db, "UPDATE POG SET SFPOG=NULL WHERE IDPOG=:IDPOG");
    clear.Set("IDPOG", idPog).Execute();
  }
}

void TNETPaketBODM::ApplyConsent(const data::DataSet&) {
  // Reads the package row as already filled from the request, so it must run after the field copy
  // in SavePaket.
  const int64_t sfOsb = IntOf(tNETPAKET_.Get("SFOSB"));
  const std::string current = clients_->ConsentCode(sfOsb).value_or("");
  const std::string sfSgs = TextOf(tNETPAKET_.Get("SFSGS"));
  if (sfOsb == 0 || sfSgs.empty()) return;
  // An unchanged consent other than U is re-saved without a time. A changed consent, or U, is
  // saved with the current time.
  if (sfSgs != "U" && sfSgs == current)
    clients_->SaveConsent(sfOsb, sfSgs, std::nullopt);
  else
    clients_->SaveConsent(sfOsb, sfSgs, Clock::Now());
  // The rule receives the consent code stored before this save, so it sees the transition from old
  // to new.
  ApplyPriceListGroupRule(sfOsb, current, sfSgs);
}

void TNETPaketBODM::CheckRegistryTransfers(int64_t idNetPaket) {
  data::db::Connection& db = DM()->dbKiv();
  std::set<int64_t> transferred;
  {
    // SFVP values that already have a '+' order in status V in this package.
    data::db::Query q(
        db,
        " select distinct sfvp from netnrc  where transakcija='+' and IdNetPaket=:IdNetPaket  and "
        "status='V' ");
    q.Set("IdNetPaket", idNetPaket).Open();
    while (q.Next()) transferred.insert(IntOf(q.Get(size_t{0})));
  }
  data::db::Query q(db,
                    "SELECT N.SFVP, S.KRT FROM NETNRC N LEFT OUTER JOIN SFVP S ON S.SFVP = N.SFVP "
                    "WHERE N.IdNetPaket = "
                    ":IdNetPaket AND N.Transakcija = 'P' AND N.PTZ = 'D' ORDER BY N.IdNetNrc");
  q.Set("IdNetPaket", idNetPaket).Open();
  // Every P order with PTZ = 'D' needs a matching '+' order for its SFVP. The first one without
  // it, in IdNetNrc order, raises the warning with the KRT code.
  while (q.Next())
    if (!transferred.count(IntOf(q.Get("SFVP"))))
      throw RadodError(ec::WarningPapirPrenosREG, {TextOf(q.Get("KRT"))});
}

bool TNETPaketBODM::NeedsOrderBookLock(const data::DataSet& request, const std::string& action) {
  const std::string requested = RequestText(request, "Status");
  // A send request (status P with action SEND) always qualifies. Otherwise the requested status,
  // or the stored one when the request has no Status field, must be P, O or Z.
  const bool sendMode = requested == "P" && action == "SEND";
  const std::string status =
      HasField(request, "Status") ? requested : TextOf(tNETPAKET_.Get("STATUS"));
  if (!sendMode && !In(status, {"P", "O", "Z"})) return false;
  data::db::Query q(DM()->dbKiv(),
                    "SELECT COUNT(*) FROM NETNRC WHERE IdNetPaket = :IdNetPaket AND Transakcija IN "
                    "('N', 'P') AND "
                    "Status = 'V'");
  q.Set("IdNetPaket", IntOf(tNETPAKET_.Get("IDNETPAKET"))).Open();
  // A lock is needed only when at least one N or P order of the package is still in status V.
  return q.Next() && IntOf(q.Get(size_t{0})) > 0;
}

std::optional<int64_t> TNETPaketBODM::SavePaket(const data::DataSet& request,
                                                const std::string& action) {
  // An inactive or empty request saves nothing and returns no id.
  if (!request.Active() || request.IsEmpty()) return std::nullopt;
  data::pool::TDM& dm = *DM();
  // 1
  const std::optional<int64_t> id = RequestInt(request, "IdNetPaket");
  if (!id || !LocatePaket(*id)) throw RadodError(ec::InternalError);
  // 2
  const std::string stored = TextOf(tNETPAKET_.Get("STATUS"));
  const std::string requested = RequestText(request, "Status");
  // Once a package is P, O or Z, a request may not move it to a lower-ranked status; an empty
  // requested status skips this check.
  if (In(stored, {"P", "O", "Z"}) && !requested.empty() &&
      PackageStatusRank(requested) < PackageStatusRank(stored))
    throw RadodError(ec::ErrorInvalidStatusChange, {StatusName(stored), StatusName(requested)});
  // The order batch lock, visible to every server, for the whole unit of work.
  std::optional<OrderBookLock> lock;
  // The lock is declared before the transaction scope, so it is released only after the scope has
  // ended.
  if (NeedsOrderBookLock(request, action)) lock.emplace(dm, dm.Usr);
  // 3
  data::db::TransactionScope transaction(dm.dbKiv());
  tNETPAKET_.Edit();
  try {
    // 4, 5
    datapacket::CopyPacketFields(
        tNETPAKET_, request,
        {"IdNetPaket", "Usr",    "Vneseno",      "SfOsb",    "IdPog",  "SfRcn", "Opis",
         "SumNrc",     "Status", "Pooblascenec", "IdNetRcn", "UsrPrj", "SfDjv", "PogDMC",
         "PogTT",      "SPR",    "SfPri",        "SfPro",    "SfSgs",  "TxtNsl"});
    // BrkPoo is copied only when non-empty, so an empty value in the request never clears the
    // stored one.
    if (!RequestText(request, "BrkPoo").empty())
      datapacket::CopyPacketFields(tNETPAKET_, request, {"BrkPoo"});
    // 6
    if (TextOf(tNETPAKET_.Get("POGDMC")) != "D")
      tNETPAKET_.Set("SFBNT", Value());
    else
      datapacket::CopyPacketFields(tNETPAKET_, request, {"SfBnt"});
    // The group of each market is kept only while that market flag is 'D'; otherwise it is
    // cleared.
    if (TextOf(tNETPAKET_.Get("POGTT")) != "D")
      tNETPAKET_.Set("SFBNTTT", Value());
    else
      datapacket::CopyPacketFields(tNETPAKET_, request, {"SfBntTT"});
    datapacket::CopyPacketFields(tNETPAKET_, request, {"SfPog"});
    // 7
    ApplyConsent(request);
    // 8
    if (HasField(request, "SFOSBPOO")) {
      const std::optional<int64_t> poo = RequestInt(request, "SFOSBPOO");
      // A present but null SFOSBPOO clears the holder. A value is written only when it differs
      // from the stored one or the column is null.
      if (!poo)
        tNETPAKET_.Set("SFOSBPOO", Value());
      else if (*poo != IntOf(tNETPAKET_.Get("SFOSBPOO")) || tNETPAKET_.Get("SFOSBPOO").IsNull())
        tNETPAKET_.Set("SFOSBPOO", *poo);
    }
    // 9
    bool justSent = false;
    // Only the first send stamps SPR, here with the seconds value; later sends keep the original
    // time.
    if (requested == "P" && tNETPAKET_.Get("SPR").IsNull()) {
      const DatabaseTime now = DatabaseTimeWithMillis(dm.dbKiv());
      tNETPAKET_.Set("SPR", now.seconds);
      tNETPAKET_.Set("SPRMILLS", now.millis);
      justSent = true;
      // Runs inside the edit, so a missing registry transfer cancels the whole save.
      CheckRegistryTransfers(*id);
    }
    // 10
    if (!tNETPAKET_.Get("IDPOG").IsNull() && IntOf(tNETPAKET_.Get("IDPOG")) == -1) {
      // IDPOG -1 marks a contract entered in the package itself; it must then have an activity,
      // and N, U or L also need a market flag.
      const std::string sfDjv = TextOf(tNETPAKET_.Get("SFDJV"));
      if (sfDjv.empty()) throw RadodError(ec::WarningSfDjvNotSelected);
      if (In(sfDjv, {"N", "U", "L"}) && TextOf(tNETPAKET_.Get("POGDMC")).empty() &&
          TextOf(tNETPAKET_.Get("POGTT")).empty())
        throw RadodError(ec::WarningTipRacunaNotSelected);
      // Activity X is forced to the foreign market only.
      if (sfDjv == "X") {
        tNETPAKET_.Set("POGDMC", Value());
        tNETPAKET_.Set("POGTT", "D");
      }
      // A contract number is assigned only when KRT is blank, so repeated saves keep the first
      // number.
      if (Trim(TextOf(tNETPAKET_.Get("KRT"))).empty()) AssignContractNumber();
    }
    // 11
    if (TextOf(tNETPAKET_.Get("STATUS")) == "Z") {
      data::db::Query q(
          dm.dbKiv(),
          "SELECT COUNT(*) FROM NETNRC WHERE IdNetPaket = :IdNetPaket AND Status = 'V'");
      q.Set("IdNetPaket", *id).Open();
      // A package cannot be finished while any of its orders is still in status V.
      if (q.Next() && IntOf(q.Get(size_t{0})) > 0) throw RadodError(ec::WarningTransNisoObd);
    }
    // 12
    settings::TINISETBODM iniSet(&dm);
    TransferOptions options;
    options.sendMode = requested == "P" && action == "SEND";
    options.justSent = justSent;
    options.newBookNumbering = iniSet.NovoStevilcenjeKnjigeNarocil();
    options.siEnterMarket = iniSet.XetraT7_SfTrgSIENTER();
    // The order-book transfer runs only when the lock was taken, within the same transaction as
    // the package post.
    if (lock) TransferToOrderBook(dm, tNETPAKET_, options);
    // 13
    tNETPAKET_.Post();
    transaction.Commit();
  } catch (...) {
    tNETPAKET_.Cancel();
    // Rollback is explicit here, unlike the other writers, before the exception is rethrown.
    transaction.Rollback();
    throw;
  }
  // 14
  if (!LocatePaket(*id)) throw RadodError(ec::InternalError);
  // The table is repositioned on the saved package before its id is returned.
  return *id;
}

data::DataSet TNETPaketBODM::CalculatedCopy(data::DataSet& rows) {
  data::db::Connection& db = DM()->dbKiv();
  // Runs a one-column lookup and returns "" when no row is found.
  auto one = [&db](const char* sql, const char* param, const Value& value) -> std::string {
    data::db::Query q(db, sql);
    q.Set(param, value).Open();
    return q.Next() ? TextOf(q.Get(size_t{0})) : std::string();
  };
  auto personName = [&](const Value& sfOsb) -> Value {
    if (sfOsb.IsNull()) return Value();
    data::db::Query q(db, "SELECT NZV, IME FROM OSB WHERE SFOSB = :SFOSB");
    q.Set("SFOSB", sfOsb).Open();
    if (!q.Next()) return Value();
    // The display name is the surname followed by the first name, separated by a space.
    return TextOf(q.Get("NZV")) + " " + TextOf(q.Get("IME"));
  };
  auto userName = [&](const Value& usr) -> Value {
    // A user name leads to its person code and then to the person's name; a null or empty user, or
    // one without a person, gives null.
    if (usr.IsNull() || usr.AsString().empty()) return Value();
    data::db::Query q(db, "SELECT SFOSB FROM USR WHERE USR = :USR");
    q.Set("USR", usr).Open();
    if (!q.Next()) return Value();
    const Value sfOsb = q.Get(size_t{0});
    q.Close();
    return personName(sfOsb);
  };
  auto codeName = [&](const char* list, const Value& code) -> Value {
    if (code.IsNull() || code.AsString().empty()) return Value();
    data::db::Query q(db, "SELECT NZV FROM SIF WHERE SSF = :SSF AND SIF = :SIF");
    q.Set("SSF", list).Set("SIF", code).Open();
    return q.Next() ? q.Get(size_t{0}) : Value();
  };
  auto groupName = [&](const Value& sfBnt) -> Value {
    // Group codes of 0 or below, null included, have no name.
    if (IntOf(sfBnt) <= 0) return Value();
    const std::string name = one("SELECT NZV FROM BNT WHERE SFBNT = :SFBNT", "SFBNT", sfBnt);
    return name.empty() ? Value() : Value(name);
  };
  const std::vector<data::FieldDef> extra = {
      TextField("UsrNzvIme", 121),   TextField("UsrPrjNzvIme", 121), TextField("OsbNzvIme", 121),
      TextField("SfOsbPooLkp", 121), TextField("StatusLKP", 30),     TextField("PogDmcLKPOpis", 30),
      TextField("PogTTLKPOpis", 30), TextField("SfProLkp", 80),      TextField("SfPriLkp", 80),
      TextField("SfBntLkp", 80),     TextField("SfBntTTLkp", 80),    TextField("TxtNslLkp", 400)};
  // One value per extra field, in the same order as the list above. A new field must be added to
  // both the list and the lambda at the same position.
  return WithCalculatedFields(rows, extra, [&](data::DataSet& row) {
    std::vector<Value> v;
    v.push_back(userName(row.Get("USR")));
    v.push_back(userName(row.Get("USRPRJ")));
    v.push_back(personName(row.Get("SFOSB")));
    v.push_back(personName(row.Get("SFOSBPOO")));
    v.emplace_back(PackageStatusName(TextOf(row.Get("STATUS"))));
    v.push_back(TextOf(row.Get("POGDMC")) == "D" ? Value("Domač trg") : Value());
    v.push_back(TextOf(row.Get("POGTT")) == "D" ? Value("Tuji trgi") : Value());
    v.push_back(codeName("PRO", row.Get("SFPRO")));
    v.push_back(codeName("PRI", row.Get("SFPRI")));
    v.push_back(groupName(row.Get("SFBNT")));
    v.push_back(groupName(row.Get("SFBNTTT")));
    const Value idPog = row.Get("IDPOG");
    std::string address;
    // IDPOG -1 takes the address typed on the package. Another non-zero contract takes the
    // contract's TXTNSL. Null or 0 gives no address.
    if (!idPog.IsNull() && idPog.AsInt() == -1)
      address = TextOf(row.Get("TXTNSL"));
    else if (!idPog.IsNull() && idPog.AsInt() != 0)
      address = one("SELECT TXTNSL FROM POG WHERE IDPOG = :IDPOG", "IDPOG", idPog);
    std::string oneLine;
    // Line breaks become ", " so the address fits one line. For example, "Street 1\nTown" becomes
    // "Street 1, Town".
    for (char c : address) {
      if (c == '\n')
        oneLine += ", ";
      else
        oneLine += c;
    }
    v.push_back(oneLine.empty() ? Value() : Value(oneLine));
    return v;
  });
}

std::string TNETPaketBODM::GetPaket(int64_t idNetPaket) {
  data::query::TDMQuery q(&DM()->dbKiv(), "qPaket");
  q.SetSQL("SELECT * FROM NETPAKET WHERE IdNetPaket = :IDNETPAKET");
  q.SetParam("IDNETPAKET", idNetPaket);
  q.Open();
  // An unknown package gives an empty string rather than an empty packet.
  if (q.IsEmpty()) return {};
  data::DataSet copy = CalculatedCopy(q);
  return datapacket::WritePacket(copy);
}

PaketPage TNETPaketBODM::GetPakets(const std::string& statusList, const std::string& krtBnk,
                                   const std::string& nzv, int64_t page, DateTime dateFrom,
                                   DateTime dateTo, const std::string& orderBy) {
  // A malformed list raises an error, while a well-formed empty list returns a page result with no
  // rows.
  const std::optional<std::vector<std::string>> statuses = ParseStatusList(statusList);
  if (!statuses) throw RadodError(ec::InvalidStatusList, {statusList});
  PaketPage result;
  if (statuses->empty()) return result;
  data::pool::TDM& dm = *DM();
  std::string filter;
  std::vector<std::pair<std::string, Value>> params;
  // Application P sees only its own organisation's packages.
  if (dm.SfApp == "P") {
    filter += " AND N.SFORG = :SFORG";
    params.emplace_back("SFORG", dm.SfOrg);
  }
  // Application C filters by send time and the others by entry time. The end date is made
  // exclusive by adding a day, so dateTo includes its whole day.
  const char* dateColumn = dm.SfApp == "C" ? "N.SPR" : "N.VNESENO";
  if (dateFrom > data::ZeroDate()) {
    filter += std::string(" AND ") + dateColumn + " >= :DANOD";
    params.emplace_back("DANOD", dateFrom.DateOnly());
  }
  if (dateTo > data::ZeroDate()) {
    filter += std::string(" AND ") + dateColumn + " < :DANDO";
    params.emplace_back("DANDO", dateTo.DateOnly().AddDays(1));
  }
  filter += " AND N.STATUS IN (" + StatusParams(*statuses) + ")";
  const bool byClient = !krtBnk.empty() || !nzv.empty();
  if (!krtBnk.empty()) {
    filter += " AND O.KRTBNK = :KRTBNK";
    params.emplace_back("KRTBNK", krtBnk);
  }
  if (!nzv.empty()) {
    filter += " AND O.NZV LIKE :NZV ESCAPE '!'";
    params.emplace_back("NZV", LiteralPrefixPattern(nzv));
  }
  const std::vector<std::string> activities = ActivityCodes(dm.PoslDjv);
  if (!activities.empty()) {
    // A package without a contract always passes. IDPOG -1 uses the package's own activity, and
    // any other contract uses the contract's activity.
    filter +=
        " AND CASE WHEN N.IDPOG IS NULL THEN 'NULL' WHEN N.IDPOG = -1 THEN N.SFDJV ELSE P.SFDJV "
        "END IN ('NULL'";
    for (size_t i = 0; i < activities.size(); ++i) {
      filter += ",:DJV" + std::to_string(i);
      params.emplace_back("DJV" + std::to_string(i), activities[i]);
    }
    filter += ")";
  }
  // Every condition starts with " AND ", and the status condition is always present, so removing
  // the first five characters leaves a valid WHERE clause.
  filter = filter.substr(5);
  std::string from = "FROM NETPAKET N";
  // The joins are added only when their columns are used in the filter.
  if (byClient) from += " LEFT OUTER JOIN OSB O ON N.SfOsb = O.SfOSb";
  if (!activities.empty()) from += " LEFT OUTER JOIN POG P ON N.IdPog = P.IdPog";
  auto bind = [&](data::query::TUniQuery& q) {
    for (const auto& [name, value] : params) q.SetParam(name, value);
    BindStatusParams(q, *statuses);
  };
  int64_t rows = 0;
  {
    data::query::TDMQuery count(&dm.dbKiv(), "qCount");
    count.SetSQL("SELECT COUNT(*) AS RECORDCOUNT " + from + " WHERE " + filter);
    bind(count);
    count.Open();
    rows = count.IsEmpty() ? 0 : IntOf(count.Get("RECORDCOUNT"));
  }
  // Rounds up: 23 rows give (23 + 9) / 10 = 3 pages, and 0 rows give 0 pages.
  result.pages = (rows + kPageSize - 1) / kPageSize;
  if (rows == 0) return result;
  OpenTable();
  std::vector<data::FieldDef> columns = tNETPAKET_.TableColumns();
  // The requested order is checked against the table's columns. IDNETPAKET is appended as a
  // tiebreak so paging stays stable.
  const std::string order = SafeOrderBy(orderBy, columns);
  // Pages count from 1, and 0 or negative pages are read as the first. Page 3 skips 20 rows.
  const int64_t skip = page > 1 ? (page - 1) * kPageSize : 0;
  data::query::TDMQuery q(&dm.dbKiv(), "qPakets");
  q.SetSQL("SELECT N.* " + from + " WHERE " + filter + " ORDER BY " + order +
           ", N.IDNETPAKET LIMIT " + std::to_string(kPageSize) + " OFFSET " + std::to_string(skip));
  bind(q);
  q.Open();
  if (q.IsEmpty()) return result;
  data::DataSet copy = CalculatedCopy(q);
  result.packet = datapacket::WritePacket(copy);
  return result;
}

void TNETPaketBODM::DeletePaket(int64_t idNetPaket) {
  // A missing package is ignored. Otherwise the located row is deleted inside its own transaction.
  if (!LocatePaket(idNetPaket)) return;
  data::db::TransactionScope transaction(DM()->dbKiv());
  tNETPAKET_.Delete();
  transaction.Commit();
}

void TNETPaketBODM::RefreshSummary(int64_t idNetPaket, bool withThirdRights) {
  if (!LocatePaket(idNetPaket)) throw RadodError(ec::InternalError);
  data::db::Query q(
      DM()->dbKiv(),
      std::string(
          "SELECT Transakcija, Status, SfSnr FROM NETNRC WHERE IdNetPaket = :IDNETPAKET AND "
          "Status IN (") +
          kListedOrderStatuses + ") ORDER BY IdNetPaket, Vneseno, IdNetNrc");
  q.Set("IDNETPAKET", idNetPaket).Open();
  int64_t count = 0, refused = 0;
  std::string opis;
  while (q.Next()) {
    ++count;
    const std::string trans = TextOf(q.Get("Transakcija")), status = TextOf(q.Get("Status"));
    opis += TransactionGroupName(trans) + ",";
    // Refused orders are those in status Z, or in status S when the transaction is Q or SfSnr is
    // 'O'.
    if (status == "Z" || (status == "S" && (trans == "Q" || TextOf(q.Get("SfSnr")) == "O")))
      ++refused;
  }
  q.Close();
  // Removes the trailing comma of the joined group names.
  if (!opis.empty()) opis.pop_back();
  // Third-party rights add their description, count and refused count to the order totals.
  if (withThirdRights) {
    const RightsSummary rights = rights_->Summary(idNetPaket);
    if (!opis.empty() && !rights.description.empty()) opis += ",";
    opis += rights.description;
    count += rights.count;
    refused += rights.refused;
  }
  data::db::TransactionScope transaction(DM()->dbKiv());
  tNETPAKET_.Edit();
  try {
    // An empty description is stored as null, and a longer one is cut to 250 characters.
    tNETPAKET_.Set("OPIS", opis.empty() ? Value() : Value(CutToWidth(opis, 250)));
    tNETPAKET_.Set("SUMNRC", count);
    tNETPAKET_.Set("SUMREFNRC", refused);
    tNETPAKET_.Post();
    transaction.Commit();
  } catch (...) {
    tNETPAKET_.Cancel();
    throw;
  }
  // The table is closed afterwards, so callers must locate again before using the current row.
  tNETPAKET_.Close();
}

void TNETPaketBODM::RejectOrders(int64_t idNetPaket, const std::string& comment) {
  if (!LocatePaket(idNetPaket)) throw RadodError(ec::InternalError);
  // A finished package cannot have its orders rejected.
  if (TextOf(tNETPAKET_.Get("STATUS")) == "Z") throw RadodError(ec::ErrorPaketObdelan);
  std::vector<int64_t> ids;
  {
    data::db::Query q(DM()->dbKiv(),
                      std::string("SELECT IdNetNrc FROM NETNRC WHERE IdNetPaket = :IDNETPAKET AND "
                                  "Status IN (") +
                          kListedOrderStatuses + ") ORDER BY IdNetPaket, Vneseno");
    q.Set("IDNETPAKET", idNetPaket).Open();
    while (q.Next()) ids.push_back(IntOf(q.Get(size_t{0})));
  }
  data::db::TransactionScope transaction(DM()->dbKiv());
  // Each listed order goes through the full order save with status Z and the comment, all within
  // one transaction; the first failure stops the loop.
  TNETNRCBODM orders(DM());
  for (int64_t idNetNrc : ids)
    orders.SaveOrder(RequestOf(
        {{"IdNetNrc", Value(idNetNrc)}, {"OpombaC", Value(comment)}, {"Status", Value("Z")}}));
  transaction.Commit();
}

int64_t TNETPaketBODM::CopyPaket(int64_t idNetPaket) {
  // The listing call serves only as an existence check; an unknown package raises an internal
  // error.
  if (GetPaket(idNetPaket).empty()) throw RadodError(ec::InternalError);
  data::query::TDMQuery source(&DM()->dbKiv(), "qSource");
  source.SetSQL("SELECT * FROM NETPAKET WHERE IdNetPaket = :IDNETPAKET");
  source.SetParam("IDNETPAKET", idNetPaket);
  source.Open();
  // The creation and send times keep their milliseconds columns with them.
  static const std::set<std::string> kKept = {"IDNETPAKET", "VNESENO", "VNESENOMILLS", "USR",
                                              "SFORG",      "OPIS",    "SUMNRC",       "KRT",
                                              "SUMREFNRC",  "USRPRJ",  "SPR",          "SPRMILLS"};
  data::pool::TDM& dm = *DM();
  OpenTable();
  const DatabaseTime now = DatabaseTimeWithMillis(dm.dbKiv());
  data::db::TransactionScope transaction(dm.dbKiv());
  tNETPAKET_.Append();
  try {
    tNETPAKET_.Set("VNESENO", now.full);
    tNETPAKET_.Set("VNESENOMILLS", now.millis);
    tNETPAKET_.Set("USR", dm.Usr);
    tNETPAKET_.Set("SFORG", dm.SfOrg);
    if (dm.Usr == kPortalUser) {
      tNETPAKET_.Set("SPR", now.full);
      tNETPAKET_.Set("SPRMILLS", now.millis);
    }
    // Every other column present in both the source row and the table is copied; the kept columns
    // get fresh values or stay empty.
    for (const data::FieldDef& def : source.Fields()) {
      const std::string name = ToUpperAscii(def.name);
      if (kKept.count(name) || tNETPAKET_.FindField(name) < 0) continue;
      tNETPAKET_.Set(name, source.Get(def.name));
    }
    // The copy starts in status V and points back to its source through IDNETPAKETGEN.
    tNETPAKET_.Set("STATUS", "V");
    tNETPAKET_.Set("IDNETPAKETGEN", idNetPaket);
    // A new contract number is assigned. KRT is never copied, so without an organisation code the
    // copy has no number.
    AssignContractNumber();
    tNETPAKET_.Post();
    transaction.Commit();
  } catch (...) {
    tNETPAKET_.Cancel();
    throw;
  }
  // Returns the id set by the BeforePost generator hook, read from the table's current row after
  // the post.
  return IntOf(tNETPAKET_.Get("IDNETPAKET"));
}

}  // namespace radod::domain::orders
