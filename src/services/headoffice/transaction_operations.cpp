// The head office's order screens and print data: sections by the order's transaction, the
// screen mode by the order's status and its package's owner, read and print entries.
#include "services/headoffice/transaction_operations.h"

#include "common/errors.h"
#include "common/text.h"
#include "datapacket/packet_builder.h"
#include "domain/accounts/net_rcn_bodm.h"
#include "domain/accounts/rcn_bodm.h"
#include "domain/clients/osb_bodm.h"
#include "domain/contracts/pog_bodm.h"
#include "domain/headoffice/edit_rules.h"
#include "domain/headoffice/print_forms.h"
#include "domain/headoffice/transaction_codes.h"
#include "domain/orders/net_nrc_bodm.h"
#include "domain/orders/net_paket_bodm.h"
#include "domain/orders/psl_bodm.h"
#include "domain/orders/row_values.h"
#include "domain/print/print_sources.h"
#include "domain/rights/head_office_rights.h"
#include "security/actionlog/act_bodm.h"
#include "services/branch/screen_support.h"
#include "services/headoffice/package_screen.h"
#include "settings/iniset_bodm.h"

namespace radod::services::headoffice {
namespace {

using branch::LoadScreenRequest;
using branch::SectionOf;
using branch::TextRowPacket;
using data::Value;
using domain::headoffice::EditVariant;
using domain::headoffice::IsOneOf;
using domain::orders::IntOf;
using domain::orders::RequestText;
using domain::orders::TextOf;
using domain::orders::TNETNRCBODM;

// The tariff defaults of a new contract from the settings row.
struct TariffDefaults {
  // sfBntLezTT is filled only for pogTT "D".
  std::string sfBnt, sfBntLezTT;
};

// Reads the first INI row, and with no row both codes stay empty. Example: foreignEnabled true
// with pogTT "D" gives SFBNTTT and SFBNTLEZTT. foreignEnabled false with "D" gives SFBNT and
// SFBNTLEZTT. Any other pogTT gives SFBNT only.
TariffDefaults DefaultTariffs(data::pool::TDM& dm, bool foreignEnabled, const std::string& pogTT) {
  data::db::Query q(dm.dbKiv(), "SELECT SFBNT, SFBNTTT, SFBNTLEZTT FROM INI");
  q.Open();
  TariffDefaults defaults;
  if (!q.Next()) return defaults;
  defaults.sfBnt = TextOf(q.Get(foreignEnabled && pogTT == "D" ? "SFBNTTT" : "SFBNT"));
  if (pogTT == "D") defaults.sfBntLezTT = TextOf(q.Get("SFBNTLEZTT"));
  return defaults;
}

// Builds one order's screen. It locates the order and its package, derives the screen mode, and
// adds sections chosen by the order's TRANSAKCIJA. It then logs the read values and returns the
// mode as the call's result.
void GetTransaction(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  // 1
  const bool foreignTariffs = settings::TINISETBODM(&dm).BntTTEnabled();
  // foreignTariffs, read just above, decides which INI tariff column a new contract gets.
  const data::DataSet request = LoadScreenRequest(call.String("AXMLDPRequest"));
  const std::string requestedOrder(Trim(RequestText(request, "IdNetNrc")));
  // An empty IdNetNrc is refused here.
  if (requestedOrder.empty()) throw RadodError(ec::InternalError);
  // 2
  TNETNRCBODM orders(&dm);
  // A non-numeric IdNetNrc parses to 0 and then has to be found by LocateOrder like any id.
  const int64_t idNetNrc = TryParseInt(requestedOrder).value_or(0);
  if (!orders.LocateOrder(idNetNrc)) throw RadodError(ec::InternalError);
  int64_t sfRcn = IntOf(orders.FieldValue("SFRCN"));
  int64_t idNetRcn = IntOf(orders.FieldValue("IDNETRCN"));
  const std::string transakcija = TextOf(orders.FieldValue("TRANSAKCIJA"));
  const Value sfOsb2 = orders.FieldValue("SFOSB2"), idPog2 = orders.FieldValue("IDPOG2");
  const std::string orderStatus = TextOf(orders.FieldValue("STATUS"));
  const PackageScreen package = ReadPackageScreen(dm, IntOf(orders.FieldValue("IDNETPAKET")));
  // The mode comes from the order's status, the package's USRPRJ and the current user. In "EDIT"
  // mode, a non-"O" order is refused with ecWarningOtvTrg when its package already holds an "O"
  // order and the package's IDPOG is -1.
  const std::string mode =
      domain::headoffice::ScreenMode(EditVariant::Order, orderStatus, package.usrPrj, dm.Usr);
  // 3
  if (mode == "EDIT" && transakcija != "O" &&
      TNETNRCBODM(&dm).LocateOrderOfType(package.idNetPaket, "O") && package.idPog == -1)
    throw RadodError(ec::WarningOtvTrg);
  // 4
  datapacket::MultiPartResponse response;
  // The order itself is always the first section.
  response.Add("NETNRC", orders.GetOrder(idNetNrc));
  // When the order names no account, the package's accounts are used. Afterwards a non-zero
  // IDNETRCN adds the pending account as "RCN", otherwise a non-zero SFRCN adds the account
  // itself.
  if (sfRcn == 0 && idNetRcn == 0) {
    sfRcn = package.sfRcn;
    idNetRcn = package.idNetRcn;
  }
  domain::TOSBBODM clients(&dm);
  domain::TPOGBODM contracts(&dm);
  TariffDefaults tariffs;
  // 5
  if (transakcija == "O") {
    // For an "O" order, "BROWSE" mode shows the package's contract. Any other mode shows the
    // package packet, the tariff defaults and the full BNT list.
    if (mode == "BROWSE") {
      response.Add("POG", contracts.GetPog(package.idPog));
    } else {
      response.Add("NETPAKET", domain::orders::TNETPaketBODM(&dm).GetPaket(package.idNetPaket));
      // tariffs is filled only here, so the RESPONSE row appears only for "O" orders outside
      // "BROWSE" and only when INI gives a non-empty code.
      tariffs = DefaultTariffs(dm, foreignTariffs, package.pogTT);
      response.Add("BNT", SectionOf(dm, "SELECT * FROM BNT ORDER BY SFBNT"));
    }
  }
  // 6
  if (transakcija == "R") {
    // An "R" order shows the package's client and contract.
    response.Add("OSB", clients.GetOsb(package.sfOsb));
    response.Add("POG", contracts.GetPog(package.idPog));
  }
  // 7
  if (transakcija == "I")
    response.Add("POS", SectionOf(dm, "SELECT * FROM POS WHERE IDPOG = :IDPOG AND SFPOS = :SFPOS ",
                                  {{"IDPOG", Value(package.idPog)}, {"SFPOS", Value("S")}}));
  // 8
  if (IsOneOf(transakcija, {"b", "o"})) {
    // Orders "b" and "o" show the order's second client and contract, each only when its id is
    // non-zero.
    if (IntOf(sfOsb2) != 0) response.Add("OSB", clients.GetOsb(IntOf(sfOsb2)));
    if (IntOf(idPog2) != 0) response.Add("POGOSB", contracts.GetPog(IntOf(idPog2)));
  }
  // 9
  if (idNetRcn != 0)
    response.Add("RCN", domain::accounts::TNETRCNBODM(&dm).GetNetRcn(idNetRcn));
  else if (sfRcn != 0)
    response.Add("RCN", domain::accounts::TRCNBODM(&dm).GetRcn(sfRcn));
  // 10
  if (!tariffs.sfBnt.empty() || !tariffs.sfBntLezTT.empty())
    response.Add("RESPONSE", TextRowPacket({{"SfBnt", tariffs.sfBnt},
                                            {"SfBntLkp", package.texts.sfBntLkp},
                                            {"SfBntttLkp", package.texts.sfBntTTLkp},
                                            {"SfBntLezTT", tariffs.sfBntLezTT}}));
  // 11
  security::TACTBODM log(&dm);
  // Most logged values are taken as the request sent them. "Id" gets "(prazno)" when Transakcija
  // is empty.
  const std::string requestedTransaction = RequestText(request, "Transakcija");
  log.AddReadValue("Id", requestedTransaction.empty() ? "(prazno)" : requestedTransaction);
  log.AddReadValue("IdNetPaket", RequestText(request, "IdNetPaket"));
  log.AddReadValue("IdNetNrc", requestedOrder);
  log.AddReadValue("Transakcija", requestedTransaction);
  log.AddReadValue("SfOsb", RequestText(request, "SfOsb"));
  // SfRcn is logged after the fallback to the package's account, and IdPog comes from the package,
  // not the request.
  log.AddReadValue("SfRcn", std::to_string(sfRcn));
  log.AddReadValue("IdPog", std::to_string(package.idPog));
  log.LogRead("TRANCEN", "Id");
  call.SetOut("AXMLMPDPResponse", response.Text());
  // The client receives the screen mode as the call result, with the sections as the out
  // parameter.
  call.SetResult(mode);
}

// The security fees a clerk set on the right's lines: fields "IDNETPTVP_<line>".
void StoreSecurityFees(domain::rights::HeadOfficeRights& rights, const data::DataSet& request) {
  for (int i = 0; i < request.FieldCount(); ++i) {
    const std::string name = ToUpperAscii(request.Fields()[i].name);
    if (name.rfind("IDNETPTVP_", 0) != 0) continue;
    // find('_') hits the prefix's own underscore, because the prefix has no earlier one.
    const std::optional<int64_t> line = TryParseInt(name.substr(name.find('_') + 1));
    // A non-numeric suffix throws, after the lines before it were already passed to
    // SetSecurityFee.
    if (!line) throw RadodError(ec::InternalError);
    const Value value = request.Get(i);
    rights.SetSecurityFee(*line, value.IsNull() ? 0.0 : value.AsFloat());
  }
}

// A non-empty IDNETNRC shows an order; otherwise IDNETPT shows a pending right of a third party.
// This call reads upper-case request and response names.
void GetTransactionRealization(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const data::DataSet request = LoadScreenRequest(call.String("AXMLDPREQUEST"));
  datapacket::MultiPartResponse response;
  std::string mode;
  const std::string idNetNrcText(Trim(RequestText(request, "IDNETNRC")));
  if (!idNetNrcText.empty()) {
    TNETNRCBODM orders(&dm);
    const int64_t idNetNrc = TryParseInt(idNetNrcText).value_or(0);
    if (!orders.LocateOrder(idNetNrc)) throw RadodError(ec::InternalError);
    const std::string transakcija = TextOf(orders.FieldValue("TRANSAKCIJA"));
    const int64_t idNrc = IntOf(orders.FieldValue("IDNRC"));
    const std::string status = TextOf(orders.FieldValue("STATUS"));
    const PackageScreen package = ReadPackageScreen(dm, IntOf(orders.FieldValue("IDNETPAKET")));
    mode = domain::headoffice::ScreenMode(EditVariant::Order, status, package.usrPrj, dm.Usr);
    response.Add("NETNRC", orders.GetOrder(idNetNrc));
    // Executions are added only for the transaction codes N, P, S, s and X.
    if (IsOneOf(transakcija, {"N", "P", "S", "s", "X"}))
      response.Add("PSL", domain::orders::TPSLBODM(&dm).GetExecutions(idNrc));
  } else {
    // Unlike IDNETNRC above, an empty or non-numeric IDNETPT is refused outright.
    const std::optional<int64_t> idNetPt =
        TryParseInt(std::string(Trim(RequestText(request, "IDNETPT"))));
    if (!idNetPt) throw RadodError(ec::InternalError);
    const std::unique_ptr<domain::rights::HeadOfficeRights> rights =
        domain::rights::MakeHeadOfficeRights(dm);
    const std::optional<domain::rights::PendingRight> right = rights->Locate(*idNetPt);
    if (!right) throw RadodError(ec::InternalError);
    // On this path the mode comes from the right's status and the package the right belongs to.
    const PackageScreen package = ReadPackageScreen(dm, right->idNetPaket);
    mode =
        domain::headoffice::ScreenMode(EditVariant::Order, right->status, package.usrPrj, dm.Usr);
    // The request's fees reach the rights object before RightPacket is built from that same
    // object.
    StoreSecurityFees(*rights, request);
    response.Add("NETPT", rights->RightPacket(*idNetPt));
  }
  call.SetOut("AXMLMPDPRESPONSE", response.Text());
  call.SetResult(mode);
}

// The result string is whatever HeadOfficePrintData builds. The rights object made here lives only
// until that full expression ends.
void GetPrintdata(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const data::DataSet request = LoadScreenRequest(call.String("AXMLDPREQUEST"));
  domain::print::DatabasePrintSources sources(dm);
  call.SetResult(domain::headoffice::HeadOfficePrintData(
      dm, sources, *domain::rights::MakeHeadOfficeRights(dm), request));
}

}  // namespace

void RegisterTransactionOperations(soap::ServiceRegistry& registry, const DesktopService& service) {
  RegisterDesktopOperation(registry, service, "GetTransaction", true, GetTransaction);
  RegisterDesktopOperation(registry, service, "GetTransactionRealization", true,
                           GetTransactionRealization);
  RegisterDesktopOperation(registry, service, "GetPrintdata", true, GetPrintdata, "GetPrintData");
}

}  // namespace radod::services::headoffice
