// The branch-office operations on packages and orders; they read the requests, assemble the
// sections and call the package and order modules.
#include "services/branch/order_operations.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/db/transaction_scope.h"
#include "data/query/uni_query.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "datapacket/packet_writer.h"
#include "domain/accounts/net_rcn_bodm.h"
#include "domain/accounts/rcn_bodm.h"
#include "domain/clients/kat_osb_bodm.h"
#include "domain/contracts/pog_bodm.h"
#include "domain/headoffice/package_history.h"
#include "domain/orders/net_nrc_bodm.h"
#include "domain/orders/net_paket_bodm.h"
#include "domain/orders/order_codes.h"
#include "domain/orders/row_values.h"
#include "domain/persons/net_poo_bodm.h"
#include "security/actionlog/act_bodm.h"
#include "services/common/package_listing.h"
#include "services/headoffice/acceptance_operations.h"
#include "security/rights/rgt_bodm.h"
#include "settings/iniset_bodm.h"
#include "settings/process_settings.h"

namespace radod::services::branch {
namespace {

using data::Value;
using datapacket::StringList;
using domain::orders::IntOf;
using domain::orders::RequestInt;
using domain::orders::RequestText;
using domain::orders::TextOf;
using domain::orders::TNETNRCBODM;
using domain::orders::TNETPaketBODM;

// A contract is active until its termination day.
constexpr const char* kActive = "(DANPRP IS NULL OR DANPRP >= :DAN)";

// A request that fails to load is reported as an internal error rather than treated as an empty
// packet.
data::DataSet LoadRequest(const std::string& text) {
  data::DataSet request;
  if (!datapacket::LoadPacket(text, request)) throw RadodError(ec::InternalError);
  return request;
}

// The request with the field set to the value (added when the packet lacks it).
data::DataSet WithValue(const data::DataSet& request, const std::string& name,
                        const std::string& value) {
  std::vector<data::FieldDef> fields = request.Fields();
  int index = request.FindField(name);
  if (index >= 0) {
    // An existing field is retyped to a string at least 20 long, so the new text fits whatever
    // type or size the packet gave it.
    fields[index].type = data::FieldType::String;
    fields[index].size = std::max(fields[index].size, 20);
  } else {
    data::FieldDef def;
    def.name = name;
    def.size = 20;
    fields.push_back(def);
    index = static_cast<int>(fields.size()) - 1;
  }
  // The result holds a single row, built from the request's current values.
  data::DataSet out(fields);
  out.Open();
  std::vector<Value> row;
  for (int i = 0; i < request.FieldCount(); ++i) row.push_back(request.Get(i));
  // A field appended above gets a default value here until the assignment below sets it.
  row.resize(fields.size());
  row[index] = Value(value);
  out.LoadRow(std::move(row));
  out.First();
  return out;
}

// One hand-built row of name=value pairs as a packet.
std::string RowPacket(const std::vector<std::pair<std::string, std::string>>& values) {
  StringList names, lines;
  for (const auto& [name, value] : values) {
    names.push_back(name);
    // Line breaks are encoded so a multi-line value stays within its name=value line of the row.
    lines.push_back(name + "=" + datapacket::EncodeLineBreaks(value));
  }
  return datapacket::AppendRow(names, {}, "", "", lines);
}

// Same rule as the client screen: EDIT only for a draft ("0") or entered ("V") package owned by
// the session user. The package must already be located.
std::string ScreenMode(data::pool::TDM& dm, TNETPaketBODM& packages) {
  const std::string status = TextOf(packages.FieldValue("STATUS"));
  return (status == "0" || status == "V") && TextOf(packages.FieldValue("USR")) == dm.Usr
             ? "EDIT"
             : "BROWSE";
}

std::string HasStanjeStranke(data::pool::TDM& dm) {
  // "D" only when the setting is on and the user holds right "232"; otherwise "N".
  return settings::IniSet().Poslovalnica01_36920 && security::TRGTBODM(&dm).CheckRight("232", false)
             ? "D"
             : "N";
}

// The rows of a query as a packet; empty without rows.
std::string QueryPacket(data::pool::TDM& dm, const std::string& sql,
                        const std::vector<std::pair<std::string, Value>>& params = {}) {
  data::query::TDMQuery q(&dm.dbKiv(), "qSection");
  q.SetSQL(sql);
  for (const auto& [name, value] : params) q.SetParam(name, value);
  q.Open();
  // A query with no rows gives an empty section instead of a packet without rows.
  return q.IsEmpty() ? std::string() : datapacket::WritePacket(q);
}

void GetOrders(DesktopCall& frame, soap::SoapCall& call) {
  // The package page is sorted by entry time, newest first.
  AnswerPackagePage(frame.DM(), call, "N.VNESENO DESC", true);
}

// The client of the screen: by id, or by bank customer number.
std::optional<int64_t> FindClient(DesktopCall& frame, int64_t sfOsb, const std::string& krtBnk) {
  // A nonzero id wins even when a bank customer number is also given. With neither, there is no
  // client, and the screen is built without client sections.
  if (sfOsb != 0) return sfOsb;
  if (krtBnk.empty()) return std::nullopt;
  data::db::Query q(frame.DM().dbKiv(), "SELECT SFOSB FROM OSB WHERE KRTBNK = :KRTBNK");
  q.Set("KRTBNK", krtBnk).Open();
  // Only the first matching client is used when several share the bank number.
  if (q.Next()) return IntOf(q.Get(size_t{0}));
  // Taking a customer over from the bank's registry is not built yet: it fails as a failed
  // takeover does, and the day log says why.
  frame.Log(FormatMessage(ec::BankCustomerImportNotAvailable.text, {krtBnk}));
  throw RadodError(ec::InternalError);
}

// The cash-account sections of the package screen: the choices ("RCN2"), then the chosen
// account ("RCN"), filled in only when exactly one choice exists. accountText is the screen's
// "R" + account id or "N" + account-order id; answers it as resolved (empty when none).
std::string AddPackageAccountSections(DesktopCall& frame, datapacket::MultiPartResponse& response,
                                      const std::string& mode, int64_t idNetPaket,
                                      const std::string& idPog, const std::string& accountText,
                                      bool activeOnly) {
  data::pool::TDM& dm = frame.DM();
  auto number = [](const std::string& text) { return TryParseInt(Trim(text)).value_or(0); };
  std::string idNetRcn, sfRcn;
  // Decoding example: "N17" means account order 17; "R42" and a bare "42" both mean account 42;
  // empty means none.
  if (!accountText.empty() && accountText[0] == 'N')
    idNetRcn = accountText.substr(1);
  else if (!accountText.empty())
    sfRcn = accountText[0] == 'R' ? accountText.substr(1) : accountText;
  domain::accounts::TNETRCNBODM netAccounts(&dm);
  domain::accounts::TRCNBODM accounts(&dm);
  // The choices ("RCN2") are sent only while inserting or editing. In BROWSE the count stays 0, so
  // no account is picked automatically.
  const bool editing = mode == "INSERT" || mode == "EDIT";
  int64_t count = 0;
  if (editing) {
    const domain::accounts::AccountChoices choices =
        netAccounts.GetAccountChoices(idNetPaket, idPog);
    count = choices.count;
    response.Add("RCN2", choices.packet);
  }
  if (!idNetRcn.empty()) {
    response.Add("RCN", netAccounts.GetNetRcn(number(idNetRcn)));
  } else {
    bool taken = false;
    // An automatic pick happens only when the screen gave no account and exactly one choice
    // exists. The package's own account order is tried first, then the first account of the
    // contract's list. The contract is -1 when the id is empty.
    if (sfRcn.empty() && editing && count == 1) {
      if (netAccounts.LocatePaketAccount(idNetPaket)) {
        idNetRcn = std::to_string(IntOf(netAccounts.tNETRCN().Get("IDNETRCN")));
        response.Add("RCN", netAccounts.GetNetRcn(number(idNetRcn)));
        taken = true;
      } else {
        const std::string list =
            accounts.GetRcnList(idPog.empty() ? -1 : number(idPog), true, activeOnly);
        // The account id is read from tRCN's current row after GetRcnList has filled it.
        if (!list.empty()) sfRcn = std::to_string(IntOf(accounts.tRCN().Get("SFRCN")));
      }
    }
    if (!taken && !sfRcn.empty()) response.Add("RCN", accounts.GetRcn(number(sfRcn)));
  }
  // Example: a resolved account order 17 gives "N17", account 42 gives "R42", and nothing resolved
  // gives "". In that last case the caller keeps its own value.
  const std::string resolved =
      !idNetRcn.empty() ? "N" + idNetRcn : (!sfRcn.empty() ? "R" + sfRcn : std::string());
  frame.Log("VODARozivadudude.GetOrderAccount.addRCNToResponse(SFRCN=" + resolved +
            ", IDNETRCN=" + idNetRcn + ")");
  return resolved;
}

void GetOrderAccount(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const data::DataSet request = LoadRequest(call.String("AXMLDPREQUEST"));
  settings::TINISETBODM iniSet(&dm);
  // These settings are read once; they are echoed both in the RESPONSE section and in the read
  // log.
  const std::string soglasjeSolvante = iniSet.ZDBK_SoglasjeSolvante();
  const std::string sfPogHramba = iniSet.SfPogHramba_35982();
  const std::string sfPogPosredovanje = iniSet.SfPogPosredovanje_35982();
  // A request without the SfPog field gets the configured mediation kind. A field that is present
  // but empty stays empty.
  std::string sfPog = domain::orders::HasField(request, "SfPog") ? RequestText(request, "SfPog")
                                                                 : sfPogPosredovanje;

  TNETPaketBODM packages(&dm);
  std::string mode;
  const std::optional<int64_t> requestedId = RequestInt(request, "IdNetPaket");
  int64_t idNetPaket = 0;
  // A given package id must exist. Without one, a new package is created and the screen opens in
  // INSERT mode.
  if (requestedId) {
    idNetPaket = *requestedId;
    if (!packages.LocatePaket(idNetPaket)) throw RadodError(ec::InternalError);
    if (RequestText(request, "ChangePoo") == "TRUE") {
      const std::optional<int64_t> poo = RequestInt(request, "SfOsbPoo");
      // The person is changed only when the requested id differs from the stored one; a missing id
      // compares as 0. A person record is added only for a nonzero id. The package column and that
      // record are written in one transaction.
      if (poo.value_or(0) != IntOf(packages.FieldValue("SFOSBPOO"))) {
        data::db::TransactionScope transaction(dm.dbKiv());
        if (poo && *poo != 0)
          domain::persons::AddNewPackagePerson(dm, idNetPaket, *poo,
                                               IntOf(packages.FieldValue("IDPOG")));
        packages.tNETPAKET().Edit();
        packages.tNETPAKET().Set("SFOSBPOO", poo ? Value(*poo) : Value());
        packages.tNETPAKET().Post();
        transaction.Commit();
      }
    }
    // The mode is taken after any person change, from the package as located.
    mode = ScreenMode(dm, packages);
  } else {
    idNetPaket = packages.NewPaket();
    mode = "INSERT";
  }
  datapacket::MultiPartResponse response;
  TNETNRCBODM orders(&dm);
  response.Add("TODO", orders.GetPackageOrders(idNetPaket, "'V'"));

  // Values of the screen: the request's, completed from the package where the rules say so.
  auto text = [&](const char* name) { return RequestText(request, name); };
  std::string sfOsb = text("SfOsb"), krtBnk = text("KrtBnk"), idPog = text("IdPog"),
              sfRcn = text("SfRcn");
  std::string sfDjv = text("SfDjv"), pogDmc = text("PogDMC"), pogTT = text("PogTT"),
              cbPoo = text("CbPoo");
  std::string sfBnt = text("SfBnt"), sfBntTT = text("SfBntTT"), brkPoo = text("BrkPoo");
  auto stored = [&](const char* column) { return TextOf(packages.FieldValue(column)); };
  // When the screen sends none of client, bank number, contract or account, the authorised-person
  // checkbox comes from the package.
  if (sfOsb.empty() && krtBnk.empty() && idPog.empty() && sfRcn.empty())
    cbPoo = stored("POOBLASCENEC");
  // Stored package values fill empty fields always in BROWSE, and in EDIT only when the request
  // names no client. The stored account gets the "R" or "N" prefix that AddPackageAccountSections
  // decodes; an account is preferred over an account order.
  if (mode == "BROWSE" || (mode == "EDIT" && sfOsb.empty())) {
    auto fill = [&](std::string& value, const char* column) {
      if (value.empty()) value = stored(column);
    };
    fill(sfOsb, "SFOSB");
    fill(idPog, "IDPOG");
    if (sfRcn.empty()) {
      if (!stored("SFRCN").empty())
        sfRcn = "R" + stored("SFRCN");
      else if (!stored("IDNETRCN").empty())
        sfRcn = "N" + stored("IDNETRCN");
    }
    fill(sfDjv, "SFDJV");
    fill(pogDmc, "POGDMC");
    fill(pogTT, "POGTT");
    fill(sfBnt, "SFBNT");
    fill(sfBntTT, "SFBNTTT");
  }
  // This checks the request's own market flags, not the filled ones. In EDIT, sending neither flag
  // resets them from the activity. Example: activity "U" with stored PogDMC "N" becomes PogDMC "D"
  // and PogTT "N". Activity "X" gives the reverse; other activities keep the filled values.
  if (mode == "EDIT" && text("PogDMC").empty() && text("PogTT").empty()) {
    if (sfDjv == "N" || sfDjv == "U" || sfDjv == "L") pogDmc = "D", pogTT = "N";
    if (sfDjv == "X") pogDmc = "N", pogTT = "D";
  }
  const std::optional<int64_t> client =
      FindClient(frame, TryParseInt(Trim(sfOsb)).value_or(0), std::string(Trim(krtBnk)));
  // The tax statement section is one empty row, sent whether or not a client is found.
  const std::string davcna = RowPacket({{"DavcnaIzjava", ""}});
  if (client) {
    sfOsb = std::to_string(*client);
    response.Add("OSB",
                 QueryPacket(dm, "SELECT * FROM OSB WHERE SFOSB = :SFOSB", {{"SFOSB", *client}}));
    response.Add("DAVCNAIZJAVA", davcna);
    data::db::Query consent(dm.dbKiv(), "SELECT SFSGS FROM OSB WHERE SFOSB = :SFOSB");
    consent.Set("SFOSB", *client).Open();
    const std::string code = consent.Next() ? TextOf(consent.Get(size_t{0})) : std::string();
    consent.Close();
    // The consent code list is sent only when the client has no consent code, or has "N" or "R".
    if (code.empty() || code == "N" || code == "R")
      response.Add("SIFSGS",
                   QueryPacket(dm, "SELECT SIF, NZV FROM SIF WHERE SSF = 'SGS' ORDER BY SIF"));
    // Contract choice when none is given: none active gives a new contract, one is taken.
    std::vector<int64_t> active;
    {
      data::db::Query q(dm.dbKiv(),
                        std::string("SELECT IDPOG FROM POG WHERE SFOSB = :SFOSB AND ") + kActive);
      q.Set("SFOSB", *client).Set("DAN", Clock::Today()).Open();
      while (q.Next()) active.push_back(IntOf(q.Get(size_t{0})));
    }
    // Without a requested contract, no active contract gives "-1" for a new contract, and exactly
    // one is taken. With two or more, idPog stays empty and neither the POG nor the SFPOG sections
    // are sent.
    if (idPog.empty()) {
      if (active.empty()) idPog = "-1";
      if (active.size() == 1) idPog = std::to_string(active.front());
    }
    const int64_t contract = TryParseInt(Trim(idPog)).value_or(0);
    // The contract's current price-list groups are the defaults of the screen.
    std::string contractDjv;
    if (contract > 0) {
      data::db::Query q(dm.dbKiv(), "SELECT SFBNT, SFBNTTT, SFDJV FROM POG WHERE IDPOG = :IDPOG");
      q.Set("IDPOG", contract).Open();
      if (q.Next()) {
        // The contract's price-list groups apply only where the request sent none.
        if (text("SfBnt").empty()) sfBnt = TextOf(q.Get("SFBNT"));
        if (text("SfBntTT").empty()) sfBntTT = TextOf(q.Get("SFBNTTT"));
        contractDjv = TextOf(q.Get("SFDJV"));
      }
    }
    response.Add("BNT", QueryPacket(dm, "SELECT * FROM BNT ORDER BY SFBNT"));
    domain::TPOGBODM contracts(&dm);
    // The active contract kinds of the activity.
    auto contractTypes = [&](const std::string& activity) {
      return contracts.GetSfPog(0, activity);
    };
    // For a new contract, the offered activities are N, U and X, filtered by the user's PoslDjv
    // (empty allows all). X is offered only while the client has no X contract. A single offered
    // kind is preselected.
    if (idPog == "-1") {
      std::vector<std::pair<std::string, std::string>> kinds;
      const std::string allowed = dm.PoslDjv;
      auto allows = [&](char c) { return allowed.empty() || allowed.find(c) != std::string::npos; };
      if (allows('N')) kinds.emplace_back("N", "TRGOVANJE");
      if (allows('U')) kinds.emplace_back("U", "GOSPODARJENJE");
      if (allows('X')) {
        data::db::Query q(dm.dbKiv(),
                          "SELECT COUNT(*) FROM POG WHERE SFOSB = :SFOSB AND SFDJV = 'X'");
        q.Set("SFOSB", *client).Open();
        if (q.Next() && IntOf(q.Get(size_t{0})) == 0) kinds.emplace_back("X", "TRŽENJE SKLADOV");
      }
      std::string djv;
      // Each AppendRow returns the accumulated packet with one more row.
      for (const auto& [code, name] : kinds)
        djv =
            datapacket::AppendRow({"SfDjv", "Nzv"}, {}, "", djv, {"SfDjv=" + code, "Nzv=" + name});
      if (kinds.size() == 1) sfDjv = kinds.front().first;
      response.Add("DJV", djv);
      response.Add("SFPOG2", contractTypes(sfDjv));
    } else if (!idPog.empty()) {
      response.Add(
          "POG", QueryPacket(dm, "SELECT * FROM POG WHERE IDPOG = :IDPOG", {{"IDPOG", contract}}));
      response.Add("SFPOG", contracts.GetSfPog(contract, contractDjv));
      response.Add("SFPOG2", contractTypes(sfDjv.empty() ? contractDjv : sfDjv));
    }
    // The list of active contracts ("POG2") is sent only while inserting or editing.
    if (mode == "INSERT" || mode == "EDIT")
      response.Add(
          "POG2",
          QueryPacket(dm, std::string("SELECT * FROM POG WHERE SFOSB = :SFOSB AND ") + kActive,
                      {{"SFOSB", *client}, {"DAN", Clock::Today()}}));
    // The client's category in force today for the contract (client-wide for a new one).
    response.Add("KATOSB", domain::TKatOsbBODM(&dm).GetKatOsb(contract > 0 ? contract : 0, *client,
                                                              Clock::Today(), ""));
    const std::string account = AddPackageAccountSections(
        frame, response, mode, idNetPaket, idPog, std::string(Trim(sfRcn)), iniSet.Racuni_36573());
    // A resolved account replaces the screen's value, so RESPONSE and the read log carry the
    // prefixed form, such as "R42".
    if (!account.empty()) sfRcn = account;
  } else {
    response.Add("DAVCNAIZJAVA", davcna);
  }
  // An empty code returns an empty name without a query; an unknown code also gives an empty name.
  auto codeName = [&](const char* list, const std::string& code) {
    if (code.empty()) return std::string();
    data::db::Query q(dm.dbKiv(), "SELECT NZV FROM SIF WHERE SSF = :SSF AND SIF = :SIF");
    q.Set("SSF", list).Set("SIF", code).Open();
    return q.Next() ? TextOf(q.Get(size_t{0})) : std::string();
  };
  // The primary and occupation codes come only from the stored package, never from the request.
  const std::string sfPri = stored("SFPRI"), sfPro = stored("SFPRO");
  response.Add(
      "RESPONSE",
      RowPacket({{"IdNetPaket", std::to_string(idNetPaket)},
                 {"SfOsb", sfOsb},
                 {"IdPog", idPog},
                 {"SfDjv", sfDjv},
                 {"PogDMC", pogDmc},
                 {"PogDMCLKPOpis", pogDmc == "D" ? "Domač trg" : ""},
                 {"PogTT", pogTT},
                 {"PogTTLKPOpis", pogTT == "D" ? "Tuji trgi" : ""},
                 {"First", ""},
                 {"CbPoo", cbPoo},
                 {"SfRcn", sfRcn},
                 {"Krt", stored("KRT")},
                 {"IdNetPaketGen", stored("IDNETPAKETGEN")},
                 {"SfPri", sfPri},
                 {"SfPro", sfPro},
                 {"Prim", codeName("PRI", sfPri)},
                 {"Prof", codeName("PRO", sfPro)},
                 {"KatOsbComb", ""},
                 {"Soglasje", ""},
                 {"OsbDataErr", ""},
                 {"SfOsbPoo", stored("SFOSBPOO")},
                 {"SfBnt", sfBnt},
                 {"SfBntTT", sfBntTT},
                 {"ZDBKSoglasjeSolvante", soglasjeSolvante},
                 {"BrkPoo", brkPoo},
                 {"SfPogHramba", sfPogHramba},
                 {"SfPog", sfPog},
                 {"SfPogPosredovanje", sfPogPosredovanje},
                 {"Racuni_36573", iniSet.Racuni_36573() ? "D" : "N"},
                 {"VprasalnikOpozorilo_36841", iniSet.VprasalnikOpozorilo_36841() ? "D" : "N"},
                 {"HasStanjeStranke", HasStanjeStranke(dm)}}));
  // The code lists and the package's person orders are sent only when a client was found.
  if (client) {
    response.Add("SIFPROF",
                 QueryPacket(dm, "SELECT SIF, NZV FROM SIF WHERE SSF = 'PRO' ORDER BY SIF"));
    response.Add("SIFPRIM",
                 QueryPacket(dm, "SELECT SIF, NZV FROM SIF WHERE SSF = 'PRI' ORDER BY SIF"));
    response.Add("NETPOO",
                 domain::persons::TNETPOOBODM(&dm).GetPackagePooOrders(idNetPaket, 0, "", 0));
  }
  // Every listed value, empty ones included, is recorded as read, under the entry key "ORDACC"
  // against table NETPAKET.
  security::TACTBODM log(&dm);
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"IdNetPaket", std::to_string(idNetPaket)},
           {"SfOsb", sfOsb},
           {"KrtBnk", krtBnk},
           {"IdPog", idPog},
           {"SfOsbPoo", text("SfOsbPoo")},
           {"SfRcn", sfRcn},
           {"IdNetRcn", stored("IDNETRCN")},
           {"SfBnt", sfBnt},
           {"SfBntTT", sfBntTT},
           {"BrkPoo", brkPoo},
           {"SfPogHramba", sfPogHramba},
           {"SfPogPosredovanje", sfPogPosredovanje},
           {"SfPog", sfPog},
           {"Racuni_36573", iniSet.Racuni_36573() ? "D" : "N"},
           {"VprasalnikOpozorilo_36841", iniSet.VprasalnikOpozorilo_36841() ? "D" : "N"}})
    log.AddReadValue(name, value);
  log.AddReadValue("Id", "ORDACC");  // the entry's key
  log.LogRead("NETPAKET", "Id");
  call.SetOut("AXMLMPDPRESPONSE", response.Text());
  // The result is the screen mode: INSERT, EDIT or BROWSE.
  call.SetResult(mode);
}

void ChangeOrderStatus(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const std::string action = call.String("AStatus");
  data::DataSet request;
  // A packet that fails to load is not rejected yet; each action decides whether it needs one.
  const bool loaded = datapacket::LoadPacket(call.String("AXMLDPREQUEST"), request);
  const std::optional<int64_t> idNetPaket =
      loaded ? RequestInt(request, "IdNetPaket") : std::nullopt;
  TNETPaketBODM packages(&dm);
  bool entered = false;
  if (idNetPaket && packages.LocatePaket(*idNetPaket)) {
    const std::string status = TextOf(packages.FieldValue("STATUS"));
    // The package counts as entered when it exists and its status is neither empty nor "0". Saving
    // a draft, or an unknown package, stamps status "V"; an entered package keeps the status the
    // request carries.
    entered = !status.empty() && status != "0";
  }
  if (action == "SAVE" || action == "SAVE_PRIIZJ" || action == "SAVE_PRINT_ORDER" ||
      action == "SAVEADDRESS") {
    if (!loaded) throw RadodError(ec::InternalError);
    if (!entered) request = WithValue(request, "Status", "V");
  } else if (action == "SEND") {
    // SEND needs a package id, forces status "P", and fails on empty pledge securities before
    // anything is saved. Any other action is rejected.
    if (!loaded || !idNetPaket) throw RadodError(ec::InternalError);
    request = WithValue(request, "Status", "P");
    if (!packages.ThirdRights().PledgesHaveSecurities(*idNetPaket))
      throw RadodError(ec::WarningPTVPListEmpty);
  } else {
    throw RadodError(ec::InternalError);
  }
  packages.SavePaket(request, action);
  // SAVEADDRESS copies the new address to the package's order of type "O" only when that order
  // exists and its address differs.
  if (action == "SAVEADDRESS" && idNetPaket) {
    const std::string address = RequestText(request, "TxtNsl");
    TNETNRCBODM orders(&dm);
    if (orders.LocateOrderOfType(*idNetPaket, "O") &&
        TextOf(orders.FieldValue("TXTNSL")) != address) {
      const int64_t idNetNrc = IntOf(orders.FieldValue("IDNETNRC"));
      orders.SaveOrder(domain::orders::RequestOf({{"IdNetNrc", Value(idNetNrc)},
                                                  {"IdNetPaket", Value(*idNetPaket)},
                                                  {"TxtNsl", Value(address)}}));
    }
  }
  // Automatic finishing needs a SEND, the setting, and a package that qualifies. It passes the
  // request with status "Z".
  if (action == "SEND" && settings::IniSet().Poslovalnica01_36920 &&
      packages.CanFinishAutomatically(*idNetPaket)) {
    // The head office finishes the package on its own connection; the send is committed
    // already and stays when the finishing fails, which then leaves the package as sent.
    const std::string failure =
        headoffice::FinishSentPackage(WithValue(request, "Status", "Z"), dm);
    if (!failure.empty())
      frame.Log(FormatMessage(ec::AutoFinishFailed.text, {std::to_string(*idNetPaket), failure}));
  }
}

void DeleteOrder(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const std::optional<int64_t> idNetPaket = TryParseInt(Trim(call.String("AIdNetPaket")));
  // An unparsable id fails before any transaction opens.
  if (!idNetPaket) throw RadodError(ec::InternalError);
  // The package and its orders are deleted in one transaction. The order ids are collected first,
  // then each row is deleted.
  data::db::TransactionScope transaction(dm.dbKiv());
  TNETPaketBODM packages(&dm);
  packages.DeletePaket(*idNetPaket);
  // The package's orders in the listed statuses, and its drafts in "0", go with it; an order
  // in "C" stays, as the source of the change generated from it in another package.
  std::vector<int64_t> ids;
  {
    data::db::Query q(dm.dbKiv(),
                      std::string("SELECT IdNetNrc FROM NETNRC WHERE IdNetPaket = :IDNETPAKET AND "
                                  "Status IN (") +
                          domain::orders::kListedOrderStatuses + ",'0')");
    q.Set("IDNETPAKET", *idNetPaket).Open();
    while (q.Next()) ids.push_back(IntOf(q.Get(size_t{0})));
  }
  TNETNRCBODM orders(&dm);
  for (int64_t id : ids) orders.DeleteOrderRow(id);
  transaction.Commit();
}

void GetRevision(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const std::optional<int64_t> idNetPaket = TryParseInt(Trim(call.String("AIdNetPaket")));
  TNETPaketBODM packages(&dm);
  // A missing or unknown package id is an internal error. The result is the mode, by the same
  // EDIT/BROWSE rule as the order screen.
  if (!idNetPaket || !packages.LocatePaket(*idNetPaket)) throw RadodError(ec::InternalError);
  const std::string mode = ScreenMode(dm, packages);
  const std::string history = domain::headoffice::PackageStatusHistory(dm, *idNetPaket);
  datapacket::MultiPartResponse response;
  response.Add("REVISION", history);
  response.Add("RESPONSE", RowPacket({{"HasStanjeStranke", HasStanjeStranke(dm)}}));
  call.SetOut("AXMLMPDPRESPONSE", response.Text());
  call.SetResult(mode);
}

void SaveTransaction(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  // OK is set first, so the early returns below, for no order or a skipped save, still answer OK.
  call.SetResult(std::string("OK"));
  data::DataSet request = LoadRequest(call.String("AXMLDPREQUEST"));
  const int64_t idNetNrc = RequestInt(request, "IdNetNrc").value_or(0);
  // A missing, zero or negative IdNetNrc saves nothing.
  if (idNetNrc <= 0) return;
  TNETNRCBODM orders(&dm);
  if (!orders.LocateOrder(idNetNrc)) throw RadodError(ec::InternalError);
  const std::string sf = RequestText(request, "SF");
  const std::string status = TextOf(orders.FieldValue("STATUS"));
  const std::string trans = TextOf(orders.FieldValue("TRANSAKCIJA"));
  const int64_t idNetPaket = IntOf(orders.FieldValue("IDNETPAKET"));
  const bool generated = IntOf(orders.FieldValue("IDNETNRCGEN")) != 0;
  // Only a "SAVE" can be skipped here. An order outside "V" and "0" is still saved when its
  // transaction type is O, Q, C or R, or when it was generated from another order. Example: status
  // "P", type "N", not generated returns without saving.
  if (status != "V" && status != "0" && sf == "SAVE" && trans != "O" && trans != "Q" &&
      trans != "C" && trans != "R" && !generated)
    return;
  std::string sfVln;
  // A SAVE of a type "N" or "S" order takes the currency from INI by the client's type: "F" reads
  // SFVLNF, any other type reads SFVLNP. A missing or empty value becomes "0".
  if (sf == "SAVE" && (trans == "N" || trans == "S")) {
    data::db::Query q(dm.dbKiv(),
                      "SELECT O.SFSOS FROM NETPAKET P JOIN OSB O ON O.SFOSB = P.SFOSB WHERE "
                      "P.IDNETPAKET = :IDNETPAKET");
    q.Set("IDNETPAKET", idNetPaket).Open();
    if (!q.Next()) throw RadodError(ec::InternalError);
    const bool natural = TextOf(q.Get(size_t{0})) == "F";
    q.Close();
    data::db::Query ini(dm.dbKiv(), "SELECT SFVLNF, SFVLNP FROM INI");
    ini.Open();
    if (ini.Next()) sfVln = TextOf(ini.Get(natural ? "SFVLNF" : "SFVLNP"));
    if (sfVln.empty()) sfVln = "0";
  }
  // Every save stores the order with status "V".
  request = WithValue(request, "Status", "V");
  if (!sfVln.empty()) request = WithValue(request, "SfVln", sfVln);
  // The cost disclosure is not built yet: a save that must store one fails before it writes.
  if (settings::IniSet().ExAnte_40297) throw RadodError(ec::ExAnteNotAvailable);
  {
    // The order save and the summary refresh commit separately, so a failing refresh leaves the
    // saved order committed.
    data::db::TransactionScope transaction(dm.dbKiv());
    orders.SaveOrder(request);
    transaction.Commit();
  }
  TNETPaketBODM packages(&dm);
  {
    data::db::TransactionScope transaction(dm.dbKiv());
    packages.RefreshSummary(idNetPaket, true);
    transaction.Commit();
  }
  // After a SAVE of a type "O" order, the order is read again and a non-empty address is copied
  // onto its package.
  if (sf == "SAVE" && trans == "O" && orders.LocateOrder(idNetNrc)) {
    const std::string address = TextOf(orders.FieldValue("TXTNSL"));
    if (!address.empty())
      packages.SavePaket(domain::orders::RequestOf(
                             {{"IdNetPaket", Value(idNetPaket)}, {"TxtNsl", Value(address)}}),
                         "");
  }
}

void DeleteTransaction(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const std::optional<int64_t> idNetNrc = TryParseInt(Trim(call.String("AIdNetNrc")));
  TNETNRCBODM orders(&dm);
  // An unparsable or unknown order id returns quietly, with no error.
  if (!idNetNrc || !orders.LocateOrder(*idNetNrc)) return;
  // With OnlyByStat_0 set, only a draft order ("0") is deleted.
  if (call.Bool("OnlyByStat_0") && TextOf(orders.FieldValue("STATUS")) != "0") return;
  const int64_t idNetPaket = IntOf(orders.FieldValue("IDNETPAKET"));
  // The deletion and the package summary refresh commit together.
  data::db::TransactionScope transaction(dm.dbKiv());
  orders.DeleteOrderRow(*idNetNrc);
  TNETPaketBODM(&dm).RefreshSummary(idNetPaket, true);
  transaction.Commit();
}

}  // namespace

void RegisterOrderOperations(soap::ServiceRegistry& registry, const DesktopService& service) {
  RegisterDesktopOperation(registry, service, "GetOrders", true, GetOrders);
  RegisterDesktopOperation(registry, service, "GetOrderAccount", true, GetOrderAccount);
  RegisterDesktopOperation(registry, service, "ChangeOrderStatus", true, ChangeOrderStatus);
  RegisterDesktopOperation(registry, service, "DeleteOrder", true, DeleteOrder);
  RegisterDesktopOperation(registry, service, "GetRevision", true, GetRevision);
  RegisterDesktopOperation(registry, service, "SaveTransaction", true, SaveTransaction);
  RegisterDesktopOperation(registry, service, "DeleteTransaction", true, DeleteTransaction);
}

}  // namespace radod::services::branch
