// The head office's package screens; they read the requests, decide the screen mode, take a
// free package over and assemble the sections from the package, order, client, contract,
// cash-account and person modules.
#include "services/headoffice/package_operations.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "domain/accounts/net_rcn_bodm.h"
#include "domain/accounts/rcn_bodm.h"
#include "domain/clients/osb_bodm.h"
#include "domain/codes/bnt_bodm.h"
#include "domain/contracts/pog_bodm.h"
#include "domain/contracts/pog_bon_bodm.h"
#include "domain/headoffice/edit_rules.h"
#include "domain/headoffice/package_history.h"
#include "domain/headoffice/print_forms.h"
#include "domain/orders/net_nrc_bodm.h"
#include "domain/orders/net_paket_bodm.h"
#include "domain/orders/order_codes.h"
#include "domain/orders/row_values.h"
#include "domain/persons/net_poo_bodm.h"
#include "domain/rights/head_office_rights.h"
#include "security/actionlog/act_bodm.h"
#include "services/branch/screen_support.h"
#include "services/common/package_listing.h"
#include "services/headoffice/package_screen.h"
#include "settings/iniset_bodm.h"

namespace radod::services::headoffice {
namespace {

using branch::LoadScreenRequest;
using branch::SectionOf;
using branch::TextRowPacket;
using data::Value;
using domain::headoffice::EditVariant;
using domain::orders::IntOf;
using domain::orders::RequestInt;
using domain::orders::RequestText;
using domain::orders::TextOf;
using domain::orders::TNETNRCBODM;
using domain::orders::TNETPaketBODM;

void GetOrders(DesktopCall& frame, soap::SoapCall& call) {
  // The head office orders the page by "N.SPR" and leaves OSBDATAERR out of the RESPONSE row.
  AnswerPackagePage(frame.DM(), call, "N.SPR", false);
}

// The names of the contract's tariffs in force: domestic and foreign.
std::pair<std::string, std::string> TariffNamesInForce(data::pool::TDM& dm, int64_t idPog) {
  // Without a tariff record for the contract both names are empty; a column value of 0 or less
  // also gives an empty name, for example SFBNT 7 and SFBNTTT 0 give the name of 7 and "".
  domain::TPOGBONBODM tariffs(&dm);
  if (!tariffs.GetPogBon(idPog)) return {};
  domain::codes::TBNTBODM names(&dm);
  auto name = [&](const char* column) {
    const int64_t sfBnt = IntOf(tariffs.qPogBon().Get(column));
    return sfBnt > 0 ? names.GetBntNzv(sfBnt) : std::string();
  };
  return {name("SFBNT"), name("SFBNTTT")};
}

void GetOrderAccount(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const data::DataSet request = LoadScreenRequest(call.String("AXMLDPRequest"));
  const std::string requestedId = RequestText(request, "IDNETPAKET");
  // An IdNetPaket that is no number reads as package 0; the raw text is kept for the action log.
  const int64_t idNetPaket = TryParseInt(Trim(requestedId)).value_or(0);
  PackageScreen package = ReadPackageScreen(dm, idNetPaket);
  // An unassigned package counts as the session user's, so with UsrPrj "" and status "N" user U1
  // gets EDIT; status "Z" or another owner gives BROWSE.
  const std::string owner = package.usrPrj.empty() ? dm.Usr : package.usrPrj;
  std::string mode = package.status == "Z" || owner != dm.Usr ? "BROWSE" : "EDIT";
  int64_t idPog = package.idPog;
  if (mode == "EDIT") {
    std::optional<int64_t> generatedPog;
    // idPog -1 with a generating package means the contract comes from that package: its IDPOG is
    // read and handed to the takeover, and a missing generating package throws ecInternalError.
    if (idPog == -1 && package.idNetPaketGen > 0) {
      TNETPaketBODM packages(&dm);
      if (!packages.LocatePaket(package.idNetPaketGen)) throw RadodError(ec::InternalError);
      generatedPog = IntOf(packages.FieldValue("IDPOG"));
    }
    // The takeover decides the final mode: on success the generated contract, when there is one,
    // replaces idPog; on failure the screen falls back to BROWSE and rereads the package so it
    // shows the state the other clerk left.
    if (domain::headoffice::TakeOverPackage(dm, idNetPaket, generatedPog)) {
      if (generatedPog) idPog = *generatedPog;
    } else {
      // Another clerk took it over first.
      mode = "BROWSE";
      package = ReadPackageScreen(dm, idNetPaket);
    }
  }
  // Tariff names are looked up only when the package has neither name and a real contract is
  // known.
  if (package.texts.sfBntLkp.empty() && package.texts.sfBntTTLkp.empty() && idPog > 0)
    std::tie(package.texts.sfBntLkp, package.texts.sfBntTTLkp) = TariffNamesInForce(dm, idPog);
  domain::TOSBBODM clients(&dm);
  std::string sfOsbPoo;
  // The second client is named, as NZV and IME joined by a space, only when it is set and differs
  // from the package client; otherwise SfOsbPoo is empty.
  if (package.sfOsbPoo != 0 && package.sfOsbPoo != package.sfOsb) {
    if (!clients.LocateOsb(package.sfOsbPoo)) throw RadodError(ec::InternalError);
    sfOsbPoo = TextOf(clients.tOSB().Get("NZV")) + " " + TextOf(clients.tOSB().Get("IME"));
  }
  // EDIT gives FALSE, BROWSE of a package in status "Z" gives FALSE, and any other BROWSE, a
  // package held by another user, gives TRUE.
  const std::string locked = mode == "EDIT" ? "FALSE" : (package.status == "Z" ? "FALSE" : "TRUE");
  datapacket::MultiPartResponse response;
  response.Add("OSB", clients.GetOsb(package.sfOsb));
  domain::TPOGBODM contracts(&dm);
  std::string sfDjv = package.sfDjv;
  // The contract's SFDJV wins when the contract is found; otherwise the package's value stays and
  // is also used for the SFPOG section.
  if (contracts.LocatePog(idPog)) sfDjv = TextOf(contracts.tPOG().Get("SFDJV"));
  response.Add("POG", contracts.GetPog(idPog));
  response.Add("SFPOG", contracts.GetSfPog(idPog, sfDjv));
  // The account comes from the package's own account when IdNetRcn is set, else from the stored
  // account SfRcn; with both 0 no RCN section is added.
  if (package.idNetRcn != 0)
    response.Add("RCN", domain::accounts::TNETRCNBODM(&dm).GetNetRcn(package.idNetRcn));
  else if (package.sfRcn != 0)
    response.Add("RCN", domain::accounts::TRCNBODM(&dm).GetRcn(package.sfRcn));
  response.Add("RESPONSE", TextRowPacket({{"Krt", package.krt},
                                          {"PogDmcLKPOpis", package.texts.pogDmcLkpOpis},
                                          {"PogTTLKPOpis", package.texts.pogTTLkpOpis},
                                          {"SfBntLkp", package.texts.sfBntLkp},
                                          {"SfBntTTLkp", package.texts.sfBntTTLkp},
                                          {"Locked", locked},
                                          {"SfDjv", sfDjv},
                                          {"SfOsbPoo", sfOsbPoo}}));
  // The read is written to the action log under "NETPAKETCEN", keyed by Id "ORDACC", with the id
  // as the client sent it and the other values as the screen resolved them.
  security::TACTBODM log(&dm);
  log.AddReadValue("IdNetPaket", requestedId);
  log.AddReadValue("SfOsb", std::to_string(package.sfOsb));
  log.AddReadValue("Krt", package.krt);
  log.AddReadValue("IdPog", std::to_string(idPog));
  log.AddReadValue("SfDjv", sfDjv);
  log.AddReadValue("SfRcn", std::to_string(package.sfRcn));
  log.AddReadValue("Id", "ORDACC");
  log.LogRead("NETPAKETCEN", "Id");
  // The response is set before the result, after all lookups have succeeded, so a failed lookup
  // leaves neither output set.
  call.SetOut("AXMLMPDPResponse", response.Text());
  call.SetResult(mode);
}

void GetOrderTransactions(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const data::DataSet request = LoadScreenRequest(call.String("AXMLDPRequest"));
  // A missing or non-numeric IDNETPAKET reads as package 0.
  const int64_t idNetPaket = RequestInt(request, "IDNETPAKET").value_or(0);
  const PackageScreen package = ReadPackageScreen(dm, idNetPaket);
  const std::string mode =
      domain::headoffice::ScreenMode(EditVariant::Package, package.status, package.usrPrj, dm.Usr);
  datapacket::MultiPartResponse response;
  response.Add("OSB", domain::TOSBBODM(&dm).GetOsb(package.sfOsb));
  response.Add("POG", domain::TPOGBODM(&dm).GetPog(package.idPog));
  TNETNRCBODM orders(&dm);
  response.Add("NETNRC", orders.GetPackageOrders(idNetPaket, domain::orders::kListedOrderStatuses));
  response.Add("NETPT", domain::rights::MakeHeadOfficeRights(dm)->PackageRightsPacket(idNetPaket));
  response.Add("RAZZAV",
               SectionOf(dm, "SELECT * FROM SIF WHERE SSF = :SSF", {{"SSF", Value("RAZZAV")}}));
  // The count is added only when the Racuni_36573 setting is on and the package holds an order of
  // type "R"; otherwise RESPONSE is left out.
  if (settings::TINISETBODM(&dm).Racuni_36573() && orders.LocateOrderOfType(idNetPaket, "R")) {
    data::db::Query q(dm.dbKiv(),
                      "SELECT COUNT(*) AS St FROM RCN WHERE IdPog = :IdPog AND (Akt = :Akt OR Akt "
                      "IS NULL)");
    q.Set("IdPog", package.idPog).Set("Akt", "D").Open();
    // The count takes accounts of the contract with Akt "D" or no Akt; an empty result gives 0.
    const int64_t active = q.Next() ? IntOf(q.Get(size_t{0})) : 0;
    response.Add("RESPONSE", TextRowPacket({{"StAktivnihRcn", std::to_string(active)}}));
  }
  call.SetOut("AXMLMPDPResponse", response.Text());
  call.SetResult(mode);
}

void GetOrderRevision(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  // Unlike the other screens, the id comes as a plain parameter, not in a packet; text that is no
  // number reads as package 0.
  const int64_t idNetPaket = TryParseInt(Trim(call.String("AIdNetPaket"))).value_or(0);
  const PackageScreen package = ReadPackageScreen(dm, idNetPaket);
  const std::string mode =
      domain::headoffice::ScreenMode(EditVariant::History, package.status, package.usrPrj, dm.Usr);
  datapacket::MultiPartResponse response;
  response.Add("REVISION", domain::headoffice::PackageStatusHistory(dm, idNetPaket));
  call.SetOut("AXMLMPDPRESPONSE", response.Text());
  call.SetResult(mode);
}

void GetOrderPoo(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const data::DataSet request = LoadScreenRequest(call.String("AXMLDPREQUEST"));
  auto numberOr0 = [&](const char* name) {
    return TryParseInt(Trim(RequestText(request, name))).value_or(0);
  };
  const int64_t idNetPaket = numberOr0("IdNetPaket");
  const PackageScreen package = ReadPackageScreen(dm, idNetPaket);
  const std::string mode =
      domain::headoffice::ScreenMode(EditVariant::Package, package.status, package.usrPrj, dm.Usr);
  int64_t idPog = numberOr0("IdPog");
  if (idPog == 0 && package.idPog != 0) idPog = package.idPog;
  int64_t sfOsb = numberOr0("SfOsb");
  if (sfOsb == 0 && package.sfOsb != 0) sfOsb = package.sfOsb;
  const std::string krtBnk(Trim(RequestText(request, "KrtBnk")));
  domain::TOSBBODM clients(&dm);
  // A bank card number that finds a client replaces the client of the request; nothing changes
  // when the card is blank or not found.
  if (!krtBnk.empty() && clients.LocateOsbKrtBnk(krtBnk)) {
    sfOsb = clients.SfOsb();
    // The refresh from the bank's registry is not built: the client stays as stored.
    frame.Log(FormatMessage(ec::BankCustomerImportNotAvailable.text, {krtBnk}));
    // The client is located again by its number before use; if that fails the call ends with
    // ecInternalErrorPrepisRegkom.
    if (!clients.LocateOsb(sfOsb)) throw RadodError(ec::InternalErrorPrepisRegkom);
    domain::persons::TNETPOOBODM persons(&dm);
    // A person not yet in the package's list is added with type "P"; one already listed is left as
    // it is.
    if (persons.IsNewPooPerson(idNetPaket, sfOsb, idPog))
      persons.AddPooOrder(idNetPaket, sfOsb, "", "", "", "P");
  }
  domain::persons::TNETPOOBODM persons(&dm);
  datapacket::MultiPartResponse response;
  // The sections are read after any addition above, so a person just added already appears in
  // NETPOO.
  response.Add("NETPOO", persons.GetPackagePooOrders(idNetPaket, 0, "", 0));
  response.Add("POO", persons.GetContractPooOrders(idPog, "", false));
  response.Add("OSB", clients.GetOsb(sfOsb));
  response.Add("POG", domain::TPOGBODM(&dm).GetPog(idPog));
  response.Add(
      "RESPONSE",
      TextRowPacket({{"DeaktivacijaZakZast_37567",
                      settings::TINISETBODM(&dm).DeaktivacijaZakZast_37567() ? "D" : "N"}}));
  call.SetOut("AXMLMPDPRESPONSE", response.Text());
  call.SetResult(mode);
}

void UnlockOrder(DesktopCall& frame, soap::SoapCall& call) {
  const std::optional<int64_t> idNetPaket = TryParseInt(Trim(call.String("AIdNetPaket")));
  // A missing or non-numeric id is refused with ecInternalError, unlike the screens, which read it
  // as package 0.
  if (!idNetPaket) throw RadodError(ec::InternalError);
  domain::headoffice::UnlockPackage(frame.DM(), *idNetPaket);
}

void GetDepository(DesktopCall&, soap::SoapCall& call) {
  // The request packet is loaded and then discarded, and both outputs are answered empty.
  LoadScreenRequest(call.String("AXMLDPREQUEST"));
  call.SetResult(std::string());
  call.SetOut("AXMLMPDPResponse", "");
}

}  // namespace

void RegisterPackageOperations(soap::ServiceRegistry& registry, const DesktopService& service) {
  // Every package screen runs with the session check.
  RegisterDesktopOperation(registry, service, "GetOrders", true, GetOrders);
  RegisterDesktopOperation(registry, service, "GetOrderAccount", true, GetOrderAccount);
  RegisterDesktopOperation(registry, service, "GetOrderTransactions", true, GetOrderTransactions);
  RegisterDesktopOperation(registry, service, "GetOrderRevision", true, GetOrderRevision);
  RegisterDesktopOperation(registry, service, "GetOrderPoo", true, GetOrderPoo);
  RegisterDesktopOperation(registry, service, "UnlockOrder", true, UnlockOrder);
  RegisterDesktopOperation(registry, service, "GetDepository", true, GetDepository);
}

}  // namespace radod::services::headoffice
