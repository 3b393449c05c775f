// The order list and order screens: sections assembled from the order, package, cash-account
// and code-list modules; new orders, the account-opening order, and cancellation and change.
#include "services/branch/order_screen_operations.h"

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
#include "domain/clients/osb_bodm.h"
#include "domain/codes/order_conditions.h"
#include "domain/contracts/pog_bodm.h"
#include "domain/contracts/pos_bodm.h"
#include "domain/investor/profil_bodm.h"
#include "domain/investor/profil_errors.h"
#include "domain/orders/calculated_fields.h"
#include "domain/orders/net_nrc_bodm.h"
#include "domain/orders/net_paket_bodm.h"
#include "domain/orders/order_codes.h"
#include "domain/orders/order_screen_cancel.h"
#include "domain/orders/order_screen_values.h"
#include "domain/orders/row_values.h"
#include "domain/rights/third_right_bodm.h"
#include "domain/securities/order_screen_securities.h"
#include "security/actionlog/act_bodm.h"
#include "security/rights/rgt_bodm.h"
#include "services/branch/screen_support.h"
#include "settings/iniset_bodm.h"
#include "settings/process_settings.h"

namespace radod::services::branch {
namespace {

using data::Value;
using domain::orders::IntOf;
using domain::orders::RequestInt;
using domain::orders::RequestText;
using domain::orders::TextOf;
using domain::orders::TNETNRCBODM;
using domain::orders::TNETPaketBODM;

// Compares the code with each listed code in turn and returns true on the first exact match. An
// empty list gives false.
bool In(const std::string& code, std::initializer_list<const char*> codes) {
  for (const char* c : codes)
    if (code == c) return true;
  return false;
}

// Reads the named column of the package row that `packages` currently has located, as text.
std::string Stored(TNETPaketBODM& packages, const char* column) {
  return TextOf(packages.FieldValue(column));
}

// Trims the text before parsing, so " 42 " gives 42. Empty or unparsable text gives 0, which
// callers use as "no id".
int64_t IntOrZero(const std::string& text) { return TryParseInt(Trim(text)).value_or(0); }

// Gives "D" only when the branch setting is on and the caller holds right "232". Any other case
// gives "N".
std::string HasStanjeStranke(data::pool::TDM& dm) {
  return settings::IniSet().Poslovalnica01_36920 && security::TRGTBODM(&dm).CheckRight("232", false)
             ? "D"
             : "N";
}

// The contract with its derived fields (its incomplete-documentation flag among its columns).
std::string ContractSection(data::pool::TDM& dm, int64_t idPog) {
  return domain::TPOGBODM(&dm).GetPog(idPog);
}

// The client with its derived fields.
std::string ClientSection(data::pool::TDM& dm, int64_t sfOsb) {
  return domain::TOSBBODM(&dm).GetOsb(sfOsb);
}

// Gives "D" only when a POG row exists for the id and its NEPDOK is exactly "D". A missing
// contract, including id 0 or -1, gives "N".
std::string ContractFlag(data::pool::TDM& dm, int64_t idPog) {
  data::db::Query q(dm.dbKiv(), "SELECT NEPDOK FROM POG WHERE IDPOG = :IDPOG");
  q.Set("IDPOG", idPog).Open();
  return q.Next() && TextOf(q.Get(size_t{0})) == "D" ? "D" : "N";
}

// The valued fund positions ("S") of the package's contract; empty for a new or no contract.
std::string FundPositions(data::pool::TDM& dm, int64_t idPog) {
  // Both 0 and -1 (a contract not yet opened) skip the query and yield an empty section.
  if (idPog == 0 || idPog == -1) return {};
  return domain::contracts::TPOSBODM(&dm).GetValuedPositions(idPog, "S");
}

// The offered transaction groups with their names.
std::string GroupSection(const std::vector<std::string>& groups) {
  // A transaction of each group names it; the rights of third parties have none.
  const std::vector<std::pair<std::string, std::string>> representative = {
      {"N", "N"}, {"P", "P"}, {"B", "+"}, {"T", "T"}, {"R", "R"}};
  std::string out;
  for (const std::string& group : groups) {
    // Group "3" gets a fixed name. Every other group takes the name of its representative
    // transaction from the table above, so "B" is named through "+". A group that is in neither
    // gets an empty name.
    std::string name = group == "3" ? "Pravice tretjih" : std::string();
    for (const auto& [code, transaction] : representative)
      if (code == group) name = domain::orders::TransactionGroupName(transaction);
    // AppendRow returns the packet with one more row, so `out` grows by one SIF/NZV row per group,
    // in the order the groups are given.
    out = datapacket::AppendRow({"SIF", "NZV"}, {}, "", out, {"SIF=" + group, "NZV=" + name});
  }
  return out;
}

// The fixed transaction codes of the list with their names.
std::string TransactionSection(const std::vector<std::string>& codes) {
  std::string out;
  for (const std::string& code : codes)
    out = datapacket::AppendRow({"SIF", "NZV"}, {}, "", out,
                                {"SIF=" + code, "NZV=" + domain::orders::TransactionName(code)});
  return out;
}

// Whether the order's security (or, without one, its market) trades with unlimited validity.
bool IsXetraOrder(data::pool::TDM& dm, int64_t sfVp, int64_t sfTrg) {
  // With a security the check goes through the instance method on `dm`. Without one (sfVp 0) it
  // goes through the static check on the market alone.
  const int64_t siEnter = settings::IniSet().XetraT7_SfTrgSIENTER;
  return sfVp != 0 ? dm.IsUnlimitedVp(sfVp, siEnter)
                   : data::pool::TDM::IsUnlimitedTrg(sfTrg, siEnter);
}

struct LeiProfileTexts {
  std::string leiWarning, leiError, profilError;
};

// The LEI check of the contract's client (or the client), then of the authorised person.
void CheckLei(data::pool::TDM& dm, int64_t idPog, int64_t sfOsb, int64_t sfOsbPoo) {
  const settings::TIniSet& ini = settings::IniSet();
  domain::investor::TPROFILBODM profil(&dm);
  // The setting is narrowed to int for the month count that both checks below share.
  const int months = static_cast<int>(ini.Xetra17_KontrolaLeiStMesPred);
  // Only a positive contract id is passed on. A new contract (-1) or none is checked as 0, that
  // is, by the client alone.
  profil.CheckLeiVeljavnost(idPog > 0 ? idPog : 0, sfOsb, months, std::nullopt, Clock::Today());
  // The authorised person is checked against no contract, and only when the package names one.
  if (sfOsbPoo != 0) profil.CheckLeiVeljavnost(0, sfOsbPoo, months, std::nullopt, Clock::Today());
}

// As in CheckLei, a non-positive contract id is sent as 0. The three setting values decide what
// the profile check requires.
void CheckProfile(data::pool::TDM& dm, int64_t idPog, int64_t sfOsb, const std::string& sfPro) {
  const settings::TIniSet& ini = settings::IniSet();
  domain::investor::TPROFILBODM(&dm).CheckProfilVeljavnost(
      idPog > 0 ? idPog : 0, sfOsb, sfPro, ini.MiFID_KontrolaProfila, ini.VprasalnikKontrolaProf,
      ini.VprasalnikVeljavnostDejavnosti, Clock::Today());
}

// Builds the package's order list screen from request values that override the stored package
// values. When the package is in EDIT mode it first adds or removes the account-opening order,
// then adds the order, group, setting and LEI/profile sections. The call result is the package's
// screen mode.
void GetOrderTransactions(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  // The result is blank until the last line, so a call that throws part way never reports a mode.
  call.SetResult("");
  const data::DataSet request = LoadScreenRequest(call.String("AXMLDPRequest"));
  const int64_t idNetPaket = RequestInt(request, "IdNetPaket").value_or(0);
  TNETPaketBODM packages(&dm);
  if (!packages.LocatePaket(idNetPaket)) throw RadodError(ec::InternalError);
  const std::string mode = PackageScreenMode(dm, packages);
  // A request field that is blank after trimming falls back to the stored column. For example, an
  // empty SfOsb uses the package's SFOSB.
  auto value = [&](const char* field, const char* column) {
    const std::string sent(Trim(RequestText(request, field)));
    return sent.empty() ? Stored(packages, column) : sent;
  };
  const std::string sfOsb = value("SfOsb", "SFOSB"), idPog = value("IdPog", "IDPOG"),
                    sfRcn = value("SfRcn", "SFRCN"), idNetRcn = value("IdNetRcn", "IDNETRCN"),
                    sfDjv = value("SfDjv", "SFDJV");
  settings::TINISETBODM iniSet(&dm);
  const bool racuni = iniSet.Racuni_36573();
  // The stored columns are used here, not the request values. The package counts as a cash-account
  // change only when the setting is on and it holds neither kind of account.
  const bool onlyCashChange =
      racuni && Stored(packages, "SFRCN").empty() && Stored(packages, "IDNETRCN").empty();
  datapacket::MultiPartResponse response;
  // The checks run in screen order: client, then contract, then cash account. The first missing
  // one throws, and the partly built response is dropped.
  if (sfOsb.empty()) throw RadodError(ec::WarningKomitentNotSelected);
  response.Add("OSB", ClientSection(dm, IntOrZero(sfOsb)));
  if (idPog.empty()) throw RadodError(ec::WarningTrgRacNotSelected);
  response.Add("POG", ContractSection(dm, IntOrZero(idPog)));
  // A cash account is required when the setting is off, or when the contract is new ("-1"). For
  // example, with the setting on and contract "15", no account passes.
  if ((!racuni || idPog == "-1") && sfRcn.empty() && idNetRcn.empty())
    throw RadodError(ec::WarningDenRacNotSelected);

  TNETNRCBODM orders(&dm);
  // In EDIT mode the package must hold an opening order ("O") exactly when its contract is new
  // ("-1") and SfDjv is not "X". A surplus one is deleted and a missing one is created, both
  // inside one transaction.
  if (mode == "EDIT") {
    data::db::TransactionScope transaction(dm.dbKiv());
    bool changed = false;
    // The lookup leaves `orders` on the found row, and the delete below reads IDNETNRC from that
    // row.
    const bool hasOpening = orders.LocateOrderOfType(idNetPaket, "O");
    if (hasOpening && (idPog != "-1" || sfDjv == "X")) {
      orders.DeleteOrderRow(IntOf(orders.FieldValue("IDNETNRC")));
      changed = true;
    } else if (!hasOpening && idPog == "-1" && sfDjv != "X") {
      // The new order row is filled at once from the package's entry values, with status "V".
      const int64_t id = orders.NewOrder(idNetPaket, "O");
      orders.SaveOrder(domain::orders::RequestOf({{"IdNetNrc", Value(id)},
                                                  {"IdNetPaket", Value(idNetPaket)},
                                                  {"Vneseno", packages.FieldValue("VNESENO")},
                                                  {"Transakcija", Value("O")},
                                                  {"Status", Value("V")},
                                                  {"TxtNsl", packages.FieldValue("TXTNSL")}}));
      changed = true;
    }
    // The package summary is refreshed only when an order was added or deleted, before the single
    // commit.
    if (changed) packages.RefreshSummary(idNetPaket, false);
    transaction.Commit();
  }
  // This is read after any EDIT change, so the list already shows an opening order added or
  // deleted above.
  response.Add("NETNRC", orders.GetPackageOrders(idNetPaket, domain::orders::kListedOrderStatuses));
  response.Add("NETPT", SectionOf(dm, "SELECT * FROM NETPT WHERE IDNETPAKET = :IDNETPAKET",
                                  {{"IDNETPAKET", idNetPaket}}));
  // Group "R" is offered only with the cash-account setting.
  std::vector<std::string> groups = {"N", "P", "B", "T", "3"};
  if (racuni) groups.push_back("R");
  // A package that only changes the cash account is limited to group "R". This can happen only
  // when the setting is on, because `onlyCashChange` requires it.
  if (onlyCashChange) groups = {"R"};
  response.Add("GRPTRANSAKCIJA", GroupSection(groups));

  LeiProfileTexts texts;
  // A LEI warning, a LEI error and a profile error are each kept as text instead of stopping the
  // screen. The profile check runs even when the LEI check failed.
  if (settings::IniSet().Xetra17) {
    const int64_t contract = IntOrZero(idPog);
    const int64_t poo = IntOf(packages.FieldValue("SFOSBPOO"));
    // The package's authorised person (SFOSBPOO) is checked after the client.
    try {
      CheckLei(dm, contract, IntOrZero(sfOsb), poo);
    } catch (const domain::investor::ELEIWarningError& e) {
      texts.leiWarning = e.what();
    } catch (const RadodError& e) {
      texts.leiError = e.what();
    }
    // PROFILWARNING below is always sent empty. Only profile errors are caught into text.
    try {
      CheckProfile(dm, contract, IntOrZero(sfOsb), Stored(packages, "SFPRO"));
    } catch (const RadodError& e) {
      texts.profilError = e.what();
    }
  }
  // SGSINISET tells the screen whether the consent check is on.
  response.Add("INISET",
               TextRowPacket({{"SGSINISET", settings::ConsentCheck() ? "TRUE" : "FALSE"}}));
  // NepopolnaDokumentacija comes from the contract id as sent, or as stored, with "-1" and missing
  // contracts giving "N".
  response.Add("RESPONSE",
               TextRowPacket({{"LEIWARNING", texts.leiWarning},
                              {"LEIERROR", texts.leiError},
                              {"PROFILWARNING", ""},
                              {"PROFILERROR", texts.profilError},
                              {"HasStanjeStranke", HasStanjeStranke(dm)},
                              {"NepopolnaDokumentacija", ContractFlag(dm, IntOrZero(idPog))}}));
  call.SetOut("AXMLMPDPResponse", response.Text());
  call.SetResult(mode);
}

// The requested transaction as new orders carry it.
std::string NormalisedTransaction(const std::string& code) {
  if (code == "y" || code == "Y") return code;
  if (In(code, {"B", "+", "b", "-", "p", "o"})) return "+";
  return code;
}

// An account opening ("O", or "R" with the setting) shares a package with no entered order.
void CheckSolitary(data::pool::TDM& dm, int64_t idNetPaket, const std::string& transakcija) {
  // Only orders with a status other than NULL or '0' count as entered.
  settings::TINISETBODM iniSet(&dm);
  std::vector<std::string> entered;
  {
    // The codes are read into a vector and the query is closed before any check throws.
    data::db::Query q(dm.dbKiv(),
                      "SELECT TRANSAKCIJA FROM NETNRC WHERE IDNETPAKET = :IDNETPAKET AND STATUS "
                      "IS NOT NULL AND STATUS <> '0'");
    q.Set("IDNETPAKET", idNetPaket).Open();
    while (q.Next()) entered.push_back(TextOf(q.Get(size_t{0})));
  }
  // A package fails the check when the requested code is that opening kind and the package already
  // has any entered order, or when an entered order of that kind is already present. For example,
  // entered {"N"} with a request for "O" fails, and so does entered {"O"} with any request.
  auto check = [&](const char* code, const Message& message) {
    const bool holds = std::find(entered.begin(), entered.end(), code) != entered.end();
    // When nothing is entered yet, an opening order may be started.
    if ((transakcija == code && !entered.empty()) || holds) throw RadodError(message);
  };
  // Each opening kind is checked only while its setting is on. "O" is checked before "R".
  if (iniSet.PoslovalnicaOtvTrg_35793()) check("O", ec::OdpRacSamostojna);
  if (iniSet.Racuni_36573()) check("R", ec::SprDenRacSamostojna);
}

// The receiving client of a transfer inside the bank or a relinquishment: by the request's bank
// customer number, else the order's receiving client, else the request's client (0 when none
// is known yet). A client that cannot be found fails as a takeover from the bank's registry
// that yields no client record.
int64_t ReceivingClient(DesktopCall& frame, const std::string& krtBnk, int64_t orderReceiver,
                        const std::string& sfOsb) {
  // The bank customer number wins over every other source, even when the order already names a
  // receiver.
  domain::TOSBBODM clients(&frame.DM());
  // A found customer returns its SfOsb at once. A customer that is not found is logged and then
  // fails.
  if (!krtBnk.empty()) {
    if (clients.LocateOsbKrtBnk(krtBnk)) return clients.SfOsb();
    // Taking a customer over from the bank's registry is not built yet; the day log says so.
    frame.Log(FormatMessage(ec::BankCustomerImportNotAvailable.text, {krtBnk}));
    throw RadodError(ec::InternalErrorRegkomOsb);
  }
  // The order's stored receiver is preferred, then the request's client. If both are 0, 0 is
  // returned without a lookup.
  const int64_t client = orderReceiver != 0 ? orderReceiver : IntOrZero(sfOsb);
  // A non-zero client that is not found fails as a takeover with no client record.
  if (client != 0 && !clients.LocateOsb(client)) throw RadodError(ec::InternalErrorRegkomOsb);
  return client;
}

// The cash-account sections of the order screen and the package's account in "N"/"R" form.
std::string AddAccountSections(DesktopCall& frame, datapacket::MultiPartResponse& response,
                               const std::string& mode, int64_t idNetPaket,
                               const std::string& idPog, std::string idNetRcn, std::string sfRcn) {
  // Adds the package's cash-account sections and returns the chosen account in the same "N"/"R"
  // form that GetTransaction parses from the request.
  data::pool::TDM& dm = frame.DM();
  domain::accounts::TNETRCNBODM netAccounts(&dm);
  domain::accounts::TRCNBODM accounts(&dm);
  // The choices packet (RCN2) and any default account are produced only while the screen can be
  // edited.
  const bool editing = mode == "INSERT" || mode == "EDIT";
  // An explicit net account is always shown, whatever the mode.
  if (!idNetRcn.empty()) {
    response.Add("RCN", netAccounts.GetNetRcn(IntOrZero(idNetRcn)));
  } else {
    bool taken = false;
    // When neither account is given on an editable screen, the package's own net account is used
    // first, and otherwise a real account of the contract.
    if (sfRcn.empty() && editing) {
      if (netAccounts.LocatePaketAccount(idNetPaket)) {
        // `idNetRcn` is a copy, so taking the package's account here only changes what this
        // function shows and returns.
        idNetRcn = std::to_string(IntOf(netAccounts.tNETRCN().Get("IDNETRCN")));
        response.Add("RCN", netAccounts.GetNetRcn(IntOrZero(idNetRcn)));
        taken = true;
      } else {
        // SFRCN is read from the row that GetRcnList leaves current, and only when the list is
        // non-empty.
        const std::string list = accounts.GetRcnList(IntOrZero(idPog), true, false);
        if (!list.empty()) sfRcn = std::to_string(IntOf(accounts.tRCN().Get("SFRCN")));
      }
    }
    // `taken` stops a second RCN section when the package's net account was already added.
    if (!taken && !sfRcn.empty()) response.Add("RCN", accounts.GetRcn(IntOrZero(sfRcn)));
  }
  // The count stays 0 when not editing, because no choices are read then.
  int64_t count = 0;
  if (editing) {
    const domain::accounts::AccountChoices choices =
        netAccounts.GetAccountChoices(idNetPaket, idPog);
    count = choices.count;
    response.Add("RCN2", choices.packet);
  }
  // The log line records the inputs after defaulting, so it shows which account was picked.
  frame.Log("VODARozivadudude.GetTransaction.addRcnToResponse(mode=" + mode + ", IdNetRcn=" +
            idNetRcn + ", SfRcn=" + sfRcn + ", IdNetPaket=" + std::to_string(idNetPaket) +
            ", IdPog=" + idPog + ", RecordCount=" + std::to_string(count) + ")");
  // The net account wins over the real one. For example, idNetRcn "7" returns "N7", and sfRcn "45"
  // alone returns "R45".
  if (!idNetRcn.empty()) return "N" + idNetRcn;
  if (!sfRcn.empty()) return "R" + sfRcn;
  return {};
}

// Opens an existing order by IdNetNrc, or creates a new one in the request's package, and
// assembles the order screen around it. The screen holds securities, clients, contracts, cash
// accounts and code lists, plus a RESPONSE row of values. The order's view is logged, and the
// result is the screen mode.
void GetTransaction(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  // The result stays blank unless the call reaches its end.
  call.SetResult("");
  const data::DataSet request = LoadScreenRequest(call.String("AXMLDPREQUEST"));
  auto text = [&](const char* name) { return std::string(Trim(RequestText(request, name))); };
  TNETNRCBODM orders(&dm);
  // The order's row, read once for the screen's values and its "NETNRC" section.
  data::query::TDMQuery order(&dm.dbKiv(), "qOrder");
  // Reads a column of the order row loaded into `order` by ReadOrder.
  auto orderField = [&](const char* column) { return order.Get(column); };
  // The package's row, read once.
  data::query::TDMQuery package(&dm.dbKiv(), "qPaket");
  // Closing first lets the same query be reopened for another package. It returns false when no
  // row matches.
  auto readPackage = [&](int64_t id) {
    package.Close();
    package.SetSQL("SELECT * FROM NETPAKET WHERE IdNetPaket = :IDNETPAKET");
    package.SetParam("IDNETPAKET", id);
    package.Open();
    return !package.IsEmpty();
  };
  auto stored = [&](const char* column) { return TextOf(package.Get(column)); };
  // The mode comes from the stored package status and owner.
  auto packageMode = [&] { return PackageScreenMode(dm, stored("STATUS"), stored("USR")); };
  std::string mode, transakcija;
  int64_t idNetNrc = 0, idNetPaket = 0;
  const std::optional<int64_t> requestedOrder = RequestInt(request, "IdNetNrc");
  // With IdNetNrc the order is opened as it stands. Without it, a new order is created and the
  // screen opens in INSERT mode.
  if (requestedOrder) {
    idNetNrc = *requestedOrder;
    if (!orders.ReadOrder(order, idNetNrc)) throw RadodError(ec::InternalError);
    idNetPaket = IntOf(orderField("IDNETPAKET"));
    transakcija = TextOf(orderField("TRANSAKCIJA"));
    if (!readPackage(idNetPaket)) throw RadodError(ec::InternalError);
    mode = packageMode();
  } else {
    // The raw request value is checked for blankness, and only then normalised.
    if (text("Transakcija").empty()) throw RadodError(ec::TransactionNotChosen);
    // From here `transakcija` holds the normalised code, for example "+" for a requested "b".
    transakcija = NormalisedTransaction(text("Transakcija"));
    const std::optional<int64_t> requestedPackage = RequestInt(request, "IdNetPaket");
    if (!requestedPackage) throw RadodError(ec::InternalError);
    idNetPaket = *requestedPackage;
    // New orders are born only in an existing package the caller may edit, held until the
    // order row is written.
    data::db::TransactionScope transaction(dm.dbKiv());
    // The editable check and the solitary-opening check both run inside the transaction, before
    // the order row is created.
    RequireEditablePackage(dm, idNetPaket);
    readPackage(idNetPaket);
    CheckSolitary(dm, idNetPaket, transakcija);
    idNetNrc = orders.NewOrder(idNetPaket, transakcija);
    transaction.Commit();
    // A consent of "N" or empty counts as missing. Transactions "X", "s", "S" and "I" do not need
    // it.
    const std::string consent = stored("SFSGS");
    if (settings::ConsentCheck() && (consent == "N" || consent.empty()) &&
        !In(transakcija, {"X", "s", "S", "I"}))
      throw RadodError(ec::NoExplicitConsent);
    // A new order is always in INSERT mode. It is reread so that `order` holds the new row like an
    // existing one.
    mode = "INSERT";
    if (!orders.ReadOrder(order, idNetNrc)) throw RadodError(ec::InternalError);
  }
  const bool editing = mode == "INSERT" || mode == "EDIT";
  const int64_t idPog = IntOf(package.Get("IDPOG"));
  const std::string idPogText = stored("IDPOG");
  const int64_t sfOsb = IntOf(package.Get("SFOSB"));
  const int64_t sfOsbPoo = IntOf(package.Get("SFOSBPOO"));
  std::string sfVp = text("SfVp");
  if (sfVp.empty() && requestedOrder) sfVp = TextOf(orderField("SFVP"));
  std::string sfVp2 = text("SfVp2"), sfTrg = text("SfTrg"), idPogPsr = text("IdPogPsr");
  std::string dmcTrg, pvzPrj = requestedOrder ? TextOf(orderField("PVZPRJ")) : "";
  // When the screen changed the security (OldSfVp differs from SfVp), the market and partner of
  // the old security are cleared before the security sections are built.
  if (editing && !text("OldSfVp").empty() && text("OldSfVp") != text("SfVp"))
    sfTrg.clear(), idPogPsr.clear();

  // The LEI check before an order: a warning is passed over, anything else stops the screen.
  auto checkLei = [&](int64_t contract, int64_t client) {
    try {
      CheckLei(dm, contract, client, sfOsbPoo);
    } catch (const domain::investor::ELEIWarningError&) {
      // A LEI warning does not stop the order.
    }
  };
  // The profile and LEI checks run only with the setting on, only for "N" and "P", and only for an
  // existing contract (id > 0). The profile is checked only for "N".
  if (settings::IniSet().Xetra17 && In(transakcija, {"N", "P"}) && idPog > 0) {
    if (transakcija == "N") {
      data::db::Query q(dm.dbKiv(), "SELECT CFI FROM SFVP WHERE SfVp = :SfVp");
      q.Set("SfVp", IntOrZero(sfVp)).Open();
      q.Next();
      CheckProfile(dm, idPog, sfOsb, stored("SFPRO"));
    }
    // Any LEI error other than a warning propagates and stops the screen here.
    checkLei(idPog, sfOsb);
  }

  datapacket::MultiPartResponse response;
  std::string glvTcj, glvTcjLim, glvTcjIce, sfNrcPgj;
  // Lists every entered ("V") accession statement ("I") of the package, in id order.
  auto accessionStatements = [&] {
    return SectionOf(dm,
                     "SELECT * FROM NETNRC WHERE IDNETPAKET = :IDNETPAKET AND STATUS = 'V' AND "
                     "TRANSAKCIJA = 'I' ORDER BY IDNETNRC",
                     {{"IDNETPAKET", idNetPaket}});
  };
  // A new accession statement lists the fund positions twice (with its order data and as its
  // own section); they are read once.
  std::optional<std::string> positions;
  auto fundPositions = [&] {
    if (!positions) positions = FundPositions(dm, idPog);
    return *positions;
  };
  // For an existing order: "I" shows all accession statements of the package. Other transactions
  // show their own row when the request names no security, or always for "Q", "C" and "R". The
  // prices and the SfNrcPgj value are taken from the stored row.
  if (requestedOrder) {
    if (transakcija == "I")
      response.Add("NETNRC", accessionStatements());
    else if (text("SfVp").empty() || In(transakcija, {"Q", "C", "R"}))
      response.Add("NETNRC", orders.OrderPacket(order));
    // "S" and "s" always get the order's own row, whatever the request's SfVp.
    if (In(transakcija, {"S", "s"})) response.Add("NETNRC", orders.OrderPacket(order));
    glvTcj = TextOf(orderField("GLVTCJ"));
    glvTcjLim = TextOf(orderField("GLVTCJLIM"));
    glvTcjIce = TextOf(orderField("GLVTCJICE"));
    sfNrcPgj = TextOf(orderField("SFNRCPGJ"));
  } else if (transakcija == "I") {
    response.Add("NETNRC", accessionStatements());
    if (idPog != 0 && idPog != -1) response.Add("POS", fundPositions());
  }
  // The third-party rights screen gets the contract's rights only for an existing contract. It
  // always gets the client and contract sections.
  if (transakcija == "3") {
    if (idPog > 0)
      response.Add("THIRDRIGHT_KIV", domain::rights::TTHIRDRIGHT(&dm).GetContractRights(idPog));
    response.Add("OSB", ClientSection(dm, sfOsb));
    response.Add("POG", ContractSection(dm, idPog));
  }
  // An account opening overrides the package mode set above. It is EDIT with the package when the
  // package status is "0" or "V" and the caller owns it. Otherwise it is BROWSE with the contract.
  if (transakcija == "O") {
    const std::string status = stored("STATUS");
    // `dm.Usr` is compared with the stored owner exactly.
    if ((status == "0" || status == "V") && stored("USR") == dm.Usr) {
      mode = "EDIT";
      response.Add("NETPAKET", TNETPaketBODM(&dm).GetPaket(idNetPaket));
      response.Add("OSB", ClientSection(dm, sfOsb));
    } else {
      mode = "BROWSE";
      response.Add("POG", ContractSection(dm, idPog));
    }
  }
  if (transakcija == "I") response.Add("POS", fundPositions());
  response.Add("VLT", SectionOf(dm, "SELECT * FROM VLT WHERE AKT = 'D' ORDER BY KRT"));
  // Reads the possibly overridden mode, so an "O" switched to EDIT also gets the editing sections.
  if (mode == "INSERT" || mode == "EDIT") {
    if (In(transakcija, {"y", "Y"})) {
      response.Add("SIFTRANSAKCIJA", TransactionSection({"y", "Y"}));
      response.Add("OSBDNS", transakcija == "Y" ? CodeListSection(dm, "DNS", {"I", "U"})
                                                : CodeListSection(dm, "DNS", {"I", "U", "D"}));
    }
    // The whole transfer list is offered for any transfer variant, so the user can switch between
    // them.
    if (In(transakcija, {"B", "+", "b", "-", "p", "o"}))
      response.Add("SIFTRANSAKCIJA", TransactionSection({"+", "b", "-", "B", "p", "o"}));
    domain::securities::OrderScreenSecurityInput input;
    input.transaction = transakcija;
    input.idNetPaket = idNetPaket;
    input.pogDmc = stored("POGDMC");
    input.pogTT = stored("POGTT");
    input.idPog = idPog;
    input.sfVp = sfVp;
    input.sfVp2 = sfVp2;
    input.sfTrg = sfTrg;
    input.sfPir = text("SfPir");
    input.idPogPsr = idPogPsr;
    const domain::securities::OrderScreenSecurities chosen =
        domain::securities::AddOrderScreenSecurities(dm, input, Clock::Today(), response);
    frame.Log("VODARozivadudude.GetTransaction." + chosen.LogLine());
    // The security sections may settle on different values. These values are used for the rest of
    // the screen and in RESPONSE.
    sfVp = chosen.sfVp, sfVp2 = chosen.sfVp2, sfTrg = chosen.sfTrg, idPogPsr = chosen.idPogPsr;
    // DmcTrg stays empty for transactions other than "N" and "P".
    if (In(transakcija, {"N", "P"})) dmcTrg = chosen.dmcTrg ? "D" : "N";
    if (transakcija == "S" && !chosen.pvzPrj.empty()) pvzPrj = chosen.pvzPrj;
    if (In(transakcija, {"N", "P"}))
      domain::codes::AddOrderConditionSectionsForCaller(dm, response);
    // For "T" a found takeover price replaces any stored GLVTCJ. If no price is found, the stored
    // value (or empty) remains.
    if (transakcija == "T") {
      const std::optional<double> price =
          domain::orders::TakeoverPrice(dm, IntOrZero(sfVp), Clock::Today());
      if (price) glvTcj = Value(*price).AsString();
    }
  } else if (In(transakcija, {"b", "o"})) {
    const int64_t receiver = IntOf(orderField("SFOSB2"));
    const int64_t receivingContract = IntOf(orderField("IDPOG2"));
    if (receiver != 0) response.Add("OSB", ClientSection(dm, receiver));
    if (receivingContract != 0) response.Add("POGOSB", ContractSection(dm, receivingContract));
  }
  const domain::orders::SecurityFacts security =
      domain::orders::ReadSecurityFacts(dm, IntOrZero(sfVp));
  // RESPONSE's SfOsb is the package's client, except for "b" and "o" where it is the receiving
  // client. A value of 0 is sent as empty.
  int64_t screenClient = sfOsb;
  std::string katOsbComb;
  // The categories, the combined flag and the contract lists are for the client who acts in the
  // order: the package's client, or the receiver for "b" and "o".
  if (In(transakcija, {"+", "b", "-", "p", "N", "P", "o", "R"})) {
    int64_t client = sfOsb;
    if (In(transakcija, {"b", "o"}))
      screenClient = client =
          ReceivingClient(frame, text("KrtBnk"), IntOf(orderField("SFOSB2")), text("SfOsb"));
    // For "-" and "p" made on the client's own behalf (Lastni "D"), the package's client section
    // is added as well.
    if (In(transakcija, {"-", "p"}) && text("Lastni") == "D")
      response.Add("OSB", ClientSection(dm, sfOsb));
    domain::TKatOsbBODM categories(&dm);
    response.Add("KatOsb", categories.GetKatOsb(0, client, Clock::Today(), ""));
    // The flag is combined from the client, the package's contract and the security's CFI as of
    // today.
    katOsbComb =
        domain::orders::CombinedCategoryFlag(dm, client, idPog, security.cfi, Clock::Today());
    if (transakcija == "b" && client != 0 && settings::IniSet().Xetra17)
      checkLei(IntOf(orderField("IDPOG2")), client);
    domain::TPOGBODM contracts(&dm);
    // The client's running contracts.
    if (transakcija != "+" && transakcija != "-")
      response.Add("POGOSB", contracts.GetPogList(client, "active", false, false).packet);
    // Intermediaries on the domestic exchange (market 8) for transfers out.
    if (In(transakcija, {"-", "p"})) response.Add("POG2", contracts.GetPogTrg("A", 8, false));
    // The executing partners linked to the order's market.
    if (In(transakcija, {"N", "P"}))
      response.Add("IDPOGPSR", contracts.GetPogTrg("A", IntOrZero(sfTrg), false));
  }
  // The request's account, when given, replaces both stored ones.
  std::string requestRcn = text("SfRcn");
  std::string idNetRcn = stored("IDNETRCN"), sfRcn = stored("SFRCN");
  // "N123" selects net account 123 and "R45" selects real account 45. A value with no prefix, such
  // as "77", is taken as a real account unchanged.
  if (!requestRcn.empty()) {
    idNetRcn.clear(), sfRcn.clear();
    (requestRcn[0] == 'N' ? idNetRcn : sfRcn) =
        requestRcn[0] == 'N' || requestRcn[0] == 'R' ? requestRcn.substr(1) : requestRcn;
  }
  // `idPogText` is the stored text, so a new contract reaches the account list as "-1".
  const std::string account =
      AddAccountSections(frame, response, mode, idNetPaket, idPogText, idNetRcn, sfRcn);
  response.Add("OBVESTILA", SectionOf(dm, "SELECT * FROM OBVESTILA ORDER BY SIF"));
  response.Add("SIFPROF", CodeListSection(dm, "PRO"));
  response.Add("SIFPRIM", CodeListSection(dm, "PRI"));
  // UstrProfil is empty without a security or a client. Otherwise it is "D" or "N" from the
  // suitability check.
  const std::string ustrProfil =
      sfVp.empty() || sfOsb == 0
          ? std::string()
          : (domain::investor::TPROFILBODM(&dm).GetUstreznostVp(sfOsb, IntOrZero(sfVp)) ? "D"
                                                                                        : "N");
  std::string zaloga, zalogaError;
  // The free quantity is checked only for "P", with the setting on and a security chosen. A
  // negative quantity carries the check's message to the screen.
  if (transakcija == "P" && settings::IniSet().Poslovalnica01_36920 && !sfVp.empty()) {
    const domain::orders::FreeQuantityResult free =
        orders.FreeQuantity(idPog, IntOrZero(sfVp), Clock::Today(), IntOrZero(sfTrg));
    zaloga = data::FieldText(data::FieldDef{}, Value(free.quantity));
    if (free.quantity < 0) zalogaError = free.message;
  }
  auto orderText = [&](const char* column) {
    return requestedOrder ? TextOf(orderField(column)) : std::string();
  };
  // IsXetraNrc takes the screen's market when one is set, and otherwise the order's stored SFTRG.
  response.Add(
      "RESPONSE",
      TextRowPacket(
          {{"IdNetPaket", std::to_string(idNetPaket)},
           {"IdNetNrc", std::to_string(idNetNrc)},
           {"Transakcija", transakcija},
           {"SfVp", sfVp},
           {"SfVrsSklDI", security.fundKind},
           {"SfVp2", sfVp2},
           {"SfOsb", screenClient == 0 ? std::string() : std::to_string(screenClient)},
           {"SfRcn", account},
           {"KrtBnk", text("KrtBnk")},
           {"GlvTcj", glvTcj},
           {"GlvTcjLim", glvTcjLim},
           {"GlvTcjIce", glvTcjIce},
           {"PvzPrj", pvzPrj},
           {"InvVrdNrc", orderText("INVVRDNRC")},
           {"VltDec", sfVp.empty() ? std::string()
                                   : std::to_string(orders.CurrencyDecimals(IntOrZero(sfVp)))},
           {"PvzPrjVrd", orderText("PVZPRJVRD")},
           {"SfVPLkpEnota", security.unit},
           {"DmcVltLkp", settings::EuroChangeover().CurrencyName(Clock::Today())},
           {"IdPogPsr", idPogPsr},
           {"SfPri", stored("SFPRI")},
           {"SfPro", stored("SFPRO")},
           {"NetNrcSfPri", orderText("SFPRI")},
           {"NetNrcSfPro", orderText("SFPRO")},
           {"BestExec", TextOf(orderField("BESTEXEC"))},
           {"KatOsbComb", katOsbComb},
           {"UstrProfil", ustrProfil},
           {"SfTrx", text("SfTrx")},
           {"Xetra17", settings::IniSet().Xetra17 ? "D" : "N"},
           {"SfNrcPgj", sfNrcPgj},
           {"SfTrg", sfTrg},
           {"DmcTrg", dmcTrg},
           {"LEIWarning", ""},
           {"LEIError", ""},
           {"SfOsbPog", domain::orders::ContractDepositoryClient(dm, idPog)},
           {"KontrolaZaloge", settings::IniSet().Poslovalnica01_36920 ? "D" : "N"},
           {"Zaloga", zaloga},
           {"KontrolaZalogeError", zalogaError},
           {"IsXetraNrc",
            IsXetraOrder(dm, IntOrZero(sfVp),
                         sfTrg.empty() ? IntOf(orderField("SFTRG")) : IntOrZero(sfTrg))
                ? "D"
                : "N"}}));
  // The view entry and its number are written with one commit.
  data::db::TransactionScope viewEntry(dm.dbKiv());
  // The view entry records the package, the order and the transaction under the id "TRAN". It is
  // committed before the screen is returned.
  security::TACTBODM log(&dm);
  log.AddReadValue("Id", "TRAN");
  log.AddReadValue("IdNetPaket", std::to_string(idNetPaket));
  log.AddReadValue("IdNetNrc", std::to_string(idNetNrc));
  log.AddReadValue("Transakcija", transakcija);
  log.LogRead("NETNRC", "Id");
  viewEntry.Commit();
  call.SetOut("AXMLMPDPRESPONSE", response.Text());
  call.SetResult(mode);
}

// Creates a cancellation or a change of an order in a copy of its package. It returns the new
// package and the old package's client, or "0" and an empty client when creation fails.
void StornoTransaction(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const data::DataSet request = LoadScreenRequest(call.String("AXMLDPREQUEST"));
  // Only "STORNOCHANGE" asks for a change. Any other SF, including an empty one, asks for a
  // cancellation.
  const domain::orders::CancelKind kind = Trim(RequestText(request, "SF")) == "STORNOCHANGE"
                                              ? domain::orders::CancelKind::Change
                                              : domain::orders::CancelKind::Cancel;
  const int64_t idNetNrc = RequestInt(request, "IDNETNRC").value_or(0);
  TNETNRCBODM orders(&dm);
  // An unknown order fails before anything is written. An order whose transaction and status do
  // not allow a cancellation fails with its id.
  if (!orders.LocateOrder(idNetNrc)) throw RadodError(ec::InternalError);
  const int64_t oldPackage = IntOf(orders.FieldValue("IDNETPAKET"));
  // The cancel or change and the package summary are written in one transaction on the copied
  // package. The old package is left as it is.
  if (!domain::orders::IsStornable(TextOf(orders.FieldValue("TRANSAKCIJA")),
                                   TextOf(orders.FieldValue("STATUS"))))
    throw RadodError(ec::OrderNotStornable, {std::to_string(idNetNrc)});
  std::string newPackage = "0", client;
  // Any std::exception thrown before the commit ends the transaction without committing. It is
  // logged, and the response keeps "0" and an empty client.
  try {
    data::db::TransactionScope transaction(dm.dbKiv());
    TNETPaketBODM packages(&dm);
    const int64_t id = packages.CopyPaket(oldPackage);
    domain::orders::CreateCancelOrChange(orders, idNetNrc, id, kind);
    packages.RefreshSummary(id, false);
    data::db::Query q(dm.dbKiv(), "SELECT SFOSB FROM NETPAKET WHERE IDNETPAKET = :IDNETPAKET");
    q.Set("IDNETPAKET", oldPackage).Open();
    const std::string sfOsb = q.Next() ? TextOf(q.Get(size_t{0})) : std::string();
    q.Close();
    transaction.Commit();
    newPackage = std::to_string(id);
    client = sfOsb;
  } catch (const std::exception& e) {
    // The failure is only logged. The call itself still returns a RESPONSE section.
    frame.Log(std::string("VODARozivadudude.StornoTransaction: ") + e.what());
  }
  datapacket::MultiPartResponse response;
  // OsbDataErr is always sent empty.
  response.Add("RESPONSE",
               TextRowPacket({{"IDNETPAKET", newPackage}, {"SFOSB", client}, {"OsbDataErr", ""}}));
  call.SetOut("AXMLMPDPRESPONSE", response.Text());
}

// Returns an order with its execution rows (PSL), ordered by day and time, each row carrying its
// broker's name.
void GetTransactionRealization(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  call.SetResult("");
  const data::DataSet request = LoadScreenRequest(call.String("AXMLDPREQUEST"));
  // A missing IDNETNRC or an unknown order fails the same way.
  const std::optional<int64_t> idNetNrc = RequestInt(request, "IDNETNRC");
  TNETNRCBODM orders(&dm);
  if (!idNetNrc || !orders.LocateOrder(*idNetNrc)) throw RadodError(ec::InternalError);
  const std::string transakcija = TextOf(orders.FieldValue("TRANSAKCIJA"));
  const int64_t idNrc = IntOf(orders.FieldValue("IDNRC"));
  datapacket::MultiPartResponse response;
  response.Add("NETNRC", orders.GetOrder(*idNetNrc));
  // Only "N", "P", "S", "s" and "X" have executions. Any of them gets a PSL section, which is
  // empty when the order has no IDNRC yet or no rows.
  if (In(transakcija, {"N", "P", "S", "s", "X"})) {
    std::string executions;
    if (idNrc != 0) {
      data::query::TDMQuery q(&dm.dbKiv(), "qPsl");
      q.SetSQL("SELECT  PSL.*\nFROM PSL\nWHERE IdNrc = :IDNRC\nORDER BY Dan, Cas");
      q.SetParam("IDNRC", idNrc);
      q.Open();
      if (!q.IsEmpty()) {
        // Each PSL row gets a calculated SfBrkLKP text field of width 80, filled from BRK's NZV
        // for the row's SFBRK.
        data::DataSet copy = domain::orders::WithCalculatedFields(
            q, {domain::orders::TextField("SfBrkLKP", 80)}, [&](data::DataSet& row) {
              data::db::Query brk(dm.dbKiv(), "SELECT NZV FROM BRK WHERE SFBRK = :SFBRK");
              brk.Set("SFBRK", IntOf(row.Get("SFBRK"))).Open();
              // A broker not found in BRK leaves the field as an empty Value.
              return std::vector<Value>{brk.Next() ? brk.Get(size_t{0}) : Value()};
            });
        executions = datapacket::WritePacket(copy);
      }
    }
    response.Add("PSL", executions);
  }
  call.SetOut("AXMLMPDPRESPONSE", response.Text());
}

}  // namespace

// Registers the four screen operations under their desktop names with the same flag.
void RegisterOrderScreenOperations(soap::ServiceRegistry& registry, const DesktopService& service) {
  RegisterDesktopOperation(registry, service, "GetOrderTransactions", true, GetOrderTransactions);
  RegisterDesktopOperation(registry, service, "GetTransaction", true, GetTransaction);
  RegisterDesktopOperation(registry, service, "StornoTransaction", true, StornoTransaction);
  RegisterDesktopOperation(registry, service, "GetTransactionRealization", true,
                           GetTransactionRealization);
}

}  // namespace radod::services::branch
