// Cash-account and authorised-person orders at the branch: the screens read through the
// modules, and every change goes through only on a package the caller may edit.
#include "services/branch/account_operations.h"

#include "common/errors.h"
#include "common/text.h"
#include "data/db/transaction_scope.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "domain/accounts/net_rcn_bodm.h"
#include "domain/accounts/rcn_bodm.h"
#include "domain/orders/net_paket_bodm.h"
#include "domain/orders/row_values.h"
#include "domain/persons/net_poo_bodm.h"
#include "services/branch/screen_support.h"
#include "settings/iniset_bodm.h"

namespace radod::services::branch {
namespace {

using data::Value;
using domain::orders::IntOf;
using domain::orders::RequestInt;
using domain::orders::RequestText;
using domain::orders::TextOf;

// Missing, blank or non-numeric text gives 0.
int64_t IntOrZero(const std::string& text) { return TryParseInt(Trim(text)).value_or(0); }

// The rows of an account packet as RCN2 rows: Id running on from next, all fields text.
void AppendAccountRows(const std::string& packet, int64_t& next, std::string& out) {
  // An empty or unreadable packet adds no rows and leaves next unchanged.
  if (packet.empty()) return;
  data::DataSet rows;
  if (!datapacket::LoadPacket(packet, rows)) return;
  const datapacket::StringList names = {"Id", "SfRcn", "SfRcvLKP", "Rcn", "SfOsbBnkLKP"};
  for (rows.First(); !rows.Eof(); rows.Next()) {
    auto text = [&](const char* name) {
      const int i = rows.FindField(name);
      // A field missing from the packet, or a null one, becomes empty text.
      return i < 0 || rows.Get(i).IsNull() ? std::string() : rows.Get(i).AsString();
    };
    // AppendRow is given the text built so far, and its result with one more row replaces it.
    out = datapacket::AppendRow(
        names, {}, "", out,
        {"Id=" + std::to_string(next++), "SfRcn=" + text("SFRCN"), "SfRcvLKP=" + text("SfRcvLKP"),
         "Rcn=" + text("RCN"), "SfOsbBnkLKP=" + text("SfOsbBnkLKP")});
  }
}

void GetAccounts(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const data::DataSet request = LoadScreenRequest(call.String("AXMLDPREQUEST"));
  domain::accounts::TRCNBODM accounts(&dm);
  domain::accounts::TNETRCNBODM orders(&dm);
  std::string rows;
  // Ids run on across both lists: two contract accounts take 1 and 2, and three package orders
  // then take 3, 4 and 5.
  int64_t next = 1;
  // Contract accounts come first, then the package's account orders from a list call with "N".
  AppendAccountRows(accounts.GetRcnList(IntOrZero(RequestText(request, "IdPog")), false, false),
                    next, rows);
  AppendAccountRows(orders.GetNetRcnList(IntOrZero(RequestText(request, "IdNetPaket")), "N"), next,
                    rows);
  datapacket::MultiPartResponse response;
  if (!rows.empty()) response.Add("RCN2", rows);
  // When neither list gives a row, the response is empty text rather than an empty multi-part
  // document.
  call.SetOut("AXMLMPDPRESPONSE", rows.empty() ? std::string() : response.Text());
  call.SetResult("");
}

void GetOrderRcn(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const data::DataSet request = LoadScreenRequest(call.String("AXMLDPREQUEST"));
  const int64_t idNetPaket = IntOrZero(RequestText(request, "IdNetPaket"));
  const int64_t idPog = IntOrZero(RequestText(request, "IdPog"));
  domain::orders::TNETPaketBODM packages(&dm);
  // An unknown package ends the call with an internal error before any section is read.
  if (!packages.LocatePaket(idNetPaket)) throw RadodError(ec::InternalError);
  const std::string mode = PackageScreenMode(dm, packages);
  domain::accounts::TNETRCNBODM orders(&dm);
  datapacket::MultiPartResponse response;
  const std::optional<int64_t> idNetRcn = RequestInt(request, "IdNetRcn");
  // With IdNetRcn the section holds that one order, otherwise every order of the package.
  response.Add("NETRCN",
               idNetRcn ? orders.GetNetRcn(*idNetRcn) : orders.GetNetRcnList(idNetPaket, ""));
  const std::optional<int64_t> sfOsb = RequestInt(request, "SfOsb");
  if (sfOsb)
    response.Add("OSB",
                 SectionOf(dm, "SELECT * FROM OSB WHERE SFOSB = :SFOSB", {{"SFOSB", *sfOsb}}));
  // The bank list for choosing SfOsbBnk is sent only in EDIT mode: active OSB rows with SFSOS B
  // and SFDRZ S, ordered by NZV and IME.
  if (mode == "EDIT")
    response.Add("OSBBNK", SectionOf(dm,
                                     "SELECT * FROM OSB\nWHERE SFSOS = :SOSBNK\n AND AKT='D' \n "
                                     "AND SfDrz='S' \nORDER BY NZV, IME",
                                     {{"SOSBNK", "B"}}));
  response.Add("POG", SectionOf(dm, "SELECT * FROM POG WHERE IDPOG = :IDPOG", {{"IDPOG", idPog}}));
  call.SetOut("AXMLMPDPRESPONSE", response.Text());
  // The result tells the client the screen mode.
  call.SetResult(mode);
}

// The located order may be changed by the caller: its package is editable and the order not
// yet turned into an account.
void RequireChangeableAccountOrder(data::pool::TDM& dm, domain::accounts::TNETRCNBODM& orders) {
  // The package checked is the order's stored one, not any package named in the request.
  RequireEditablePackage(dm, IntOf(orders.tNETRCN().Get("IDNETPAKET")));
  if (TextOf(orders.tNETRCN().Get("PRENOS")) == "D") throw RadodError(ec::AccountOrderApplied);
}

void SaveOrderRcn(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const data::DataSet request = LoadScreenRequest(call.String("AXMLDPREQUEST"));
  // A missing bank is refused before any lookup or write.
  if (Trim(RequestText(request, "SfOsbBnk")).empty()) throw RadodError(ec::RequestBankaSelect);
  domain::accounts::TNETRCNBODM orders(&dm);
  int64_t id = 0;
  // Every check runs inside the transaction and only reaching Commit keeps the write, so a refused
  // check leaves nothing stored.
  data::db::TransactionScope transaction(dm.dbKiv());
  if (!Trim(RequestText(request, "IdNetRcn")).empty()) {
    if (!orders.LocateNetRcn(RequestInt(request, "IdNetRcn").value_or(0)))
      throw RadodError(ec::InternalError);
    RequireChangeableAccountOrder(dm, orders);
    // When the request also names a package, that package must be editable as well as the order's
    // own.
    if (domain::orders::HasField(request, "IdNetPaket"))
      RequireEditablePackage(dm, RequestInt(request, "IdNetPaket").value_or(0));
    id = orders.SaveNetRcn(request);
  } else {
    // A new order is accepted only into an editable package; a missing IdNetPaket is checked as 0.
    RequireEditablePackage(dm, RequestInt(request, "IdNetPaket").value_or(0));
    id = orders.AddNetRcn(request);
  }
  transaction.Commit();
  // The result is the id of the saved or new order, as text.
  call.SetResult(std::to_string(id));
}

void DeleteOrderRcn(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  domain::accounts::TNETRCNBODM orders(&dm);
  const int64_t id = IntOrZero(call.String("AIdNetRcn"));
  // An unknown id is not an error: the call returns without opening a transaction.
  if (!orders.LocateNetRcn(id)) return;
  data::db::TransactionScope transaction(dm.dbKiv());
  // Editability is checked inside the transaction that deletes, so nothing is deleted when it
  // fails.
  RequireChangeableAccountOrder(dm, orders);
  orders.DeleteNetRcn(id);
  transaction.Commit();
}

void GetOrderPoo(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const data::DataSet request = LoadScreenRequest(call.String("AXMLDPREQUEST"));
  auto text = [&](const char* name) { return std::string(Trim(RequestText(request, name))); };
  const int64_t idPog = IntOrZero(text("IdPog"));
  const int64_t idNetPaket = IntOrZero(text("IdNetPaket"));
  domain::orders::TNETPaketBODM packages(&dm);
  if (!packages.LocatePaket(idNetPaket)) throw RadodError(ec::InternalError);
  const std::string mode = PackageScreenMode(dm, packages);
  std::optional<int64_t> person;
  // A bank card number names a person to add as an authorised person; that person must already be
  // in OSB.
  if (!text("KrtBnk").empty()) {
    data::db::Query q(dm.dbKiv(), "SELECT SFOSB FROM OSB WHERE KRTBNK = :KRTBNK");
    q.Set("KRTBNK", text("KrtBnk")).Open();
    // Taking a customer over from the bank's registry is not available here: no client
    // record results.
    if (!q.Next()) throw RadodError(ec::InternalError);
    person = IntOf(q.Get(size_t{0}));
  }
  settings::TINISETBODM iniSet(&dm);
  datapacket::MultiPartResponse response;
  // RESPONSE always carries an empty OsbDataErr and the deactivation flag as D or N.
  response.Add("RESPONSE", TextRowPacket({{"OsbDataErr", ""},
                                          {"DeaktivacijaZakZast_37567",
                                           iniSet.DeaktivacijaZakZast_37567() ? "D" : "N"}}));
  domain::persons::TNETPOOBODM persons(&dm);
  if (person) {
    // Adding needs EDIT mode even though reading does not; the refusal names the package id.
    if (mode != "EDIT") throw RadodError(ec::PackageNotEditable, {std::to_string(idNetPaket)});
    persons.AddPooOrder(idNetPaket, *person, text("Opomba"), text("StOdlocbe"), text("SfPpo"),
                        text("SfSpo"));
  }
  // The package list is read after the add, so it already holds the new order.
  response.Add("NETPOO", persons.GetPackagePooOrders(idNetPaket, 0, "", 0));
  response.Add("POO", persons.GetContractPooOrders(idPog, "", false));
  if (!text("SfOsb").empty())
    response.Add("OSB", SectionOf(dm, "SELECT * FROM OSB WHERE SFOSB = :SFOSB",
                                  {{"SFOSB", IntOrZero(text("SfOsb"))}}));
  response.Add("POG", SectionOf(dm, "SELECT * FROM POG WHERE IDPOG = :IDPOG", {{"IDPOG", idPog}}));
  // Code lists for the edit controls are sent only in EDIT mode.
  if (mode == "EDIT") {
    response.Add("SIFSPO", CodeListSection(dm, "SPO", {"P", "Z"}));
    response.Add("SIFPPO", CodeListSection(dm, "PPO"));
  }
  call.SetOut("AXMLMPDPRESPONSE", response.Text());
  call.SetResult(mode);
}

void DeleteOrderPoo(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  domain::persons::TNETPOOBODM persons(&dm);
  const int64_t id = IntOrZero(call.String("AIdNetPoo"));
  // An unknown id returns silently, as with account orders.
  if (!persons.LocatePooOrder(id)) return;
  data::db::TransactionScope transaction(dm.dbKiv());
  RequireEditablePackage(dm, IntOf(persons.tNETPOO().Get("IDNETPAKET")));
  // A filled IDPOG means the order is applied, so it can no longer be deleted.
  if (!persons.tNETPOO().Get("IDPOG").IsNull()) throw RadodError(ec::PooOrderApplied);
  persons.DeletePooOrder(id);
  transaction.Commit();
}

}  // namespace

// All six operations are registered with true, the session-requiring form, since each reads or
// changes package data.
void RegisterAccountOperations(soap::ServiceRegistry& registry, const DesktopService& service) {
  RegisterDesktopOperation(registry, service, "GetAccounts", true, GetAccounts);
  RegisterDesktopOperation(registry, service, "GetOrderRcn", true, GetOrderRcn);
  RegisterDesktopOperation(registry, service, "SaveOrderRcn", true, SaveOrderRcn);
  RegisterDesktopOperation(registry, service, "DeleteOrderRcn", true, DeleteOrderRcn);
  RegisterDesktopOperation(registry, service, "GetOrderPoo", true, GetOrderPoo);
  RegisterDesktopOperation(registry, service, "DeleteOrderPoo", true, DeleteOrderPoo);
}

}  // namespace radod::services::branch
