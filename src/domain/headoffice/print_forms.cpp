// Gathering of the head office's printed forms from the package, its client, contract, cash
// account, persons, orders and rights of third parties.
#include "domain/headoffice/print_forms.h"

#include "common/errors.h"
#include "common/text.h"
#include "data/query/uni_query.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_writer.h"
#include "domain/contracts/pog_bodm.h"
#include "domain/headoffice/request_fields.h"
#include "domain/orders/net_nrc_bodm.h"
#include "domain/orders/order_codes.h"
#include "domain/orders/row_values.h"
#include "security/actionlog/act_bodm.h"

namespace radod::domain::headoffice {
namespace {

using data::Value;
using orders::IntOf;

// Both null and 0 count as not set.
bool IsSet(const Value& value) { return !value.IsNull() && IntOf(value) != 0; }

// The answer is empty text when the security has no row.
std::string SecurityPacket(data::pool::TDM& dm, const Value& sfVp) {
  data::query::TDMQuery q(&dm.dbKiv(), "qSfVp");
  q.SetSQL("SELECT * FROM SFVP WHERE SFVP = :SFVP");
  q.SetParam("SFVP", sfVp);
  q.Open();
  return q.IsEmpty() ? std::string() : datapacket::WritePacket(q);
}

// A blank field reads as "0", and text that cannot be parsed also gives 0.
int64_t NumberField(const data::DataSet& request, const char* name) {
  return TryParseInt(Trim(PresentText(request, name).value_or("0"))).value_or(0);
}

}  // namespace

std::string HeadOfficePrintData(data::pool::TDM& dm, print::PrintSources& sources,
                                rights::HeadOfficeRights& rights, const data::DataSet& request) {
  // An unknown or missing form sets neither flag. It yields an empty response, but it is still
  // logged at the end.
  const std::string form = PresentText(request, "PRINT").value_or("");
  const bool packageForm = form == "POGODBA" || form == "SEZNAMTRANSAKCIJ";
  const bool orderForm =
      form == "NAKUPPRODAJA" || form == "PRENOS" || form == "ZASTAVA" || form == "PREVZEM";
  datapacket::MultiPartResponse response;
  if (packageForm || orderForm) {
    print::OrderFacts order;
    int64_t idNetPaket = 0;
    if (orderForm) {
      // Order forms reach the package through the order, and an unknown order gives package id 0.
      order = sources.Order(NumberField(request, "IDNETNRC"));
      idNetPaket = order.found ? order.idNetPaket : 0;
    } else {
      idNetPaket = NumberField(request, "IdNetPaket");
    }
    const print::PackageFacts package = sources.Package(idNetPaket);
    if (!package.found) throw RadodError(ec::InternalError);
    // PREVZEM never carries the contract; the other forms carry it only for a positive IdPog.
    const bool withContract = form != "PREVZEM" && package.idPog > 0;
    // The cash account: the order's for the order forms, the package's for the others.
    const Value sfRcn = orderForm ? order.sfRcn : package.sfRcn;
    const Value idNetRcn = orderForm ? order.idNetRcn : package.idNetRcn;
    std::string account;
    // A stored cash account takes precedence over a cash-account order. For SEZNAMTRANSAKCIJ, an
    // account opened for a person, or an order whose person flag is "D", is left out.
    if (IsSet(sfRcn)) {
      if (form != "SEZNAMTRANSAKCIJ" || !sources.AccountOpenedForPerson(idNetPaket, sfRcn))
        account = sources.CashAccount(sfRcn);
    } else if (IsSet(idNetRcn)) {
      if (form != "SEZNAMTRANSAKCIJ" ||
          sources.CashAccountOrderForPerson(idNetRcn).value_or("") != "D")
        account = sources.CashAccountOrder(idNetRcn);
    }
    if (packageForm) response.Add("NETPAKET", package.packet);
    response.Add("OSB", sources.Client(package.sfOsb));
    print::ContractFacts contract;
    // Without a contract, the default ContractFacts goes on to ContractPersons below.
    if (withContract) {
      contract = sources.Contract(package.idPog);
      response.Add("POG", contract.packet);
      response.Add("SFPOG", TPOGBODM(&dm).GetSfPog(package.idPog, ""));
    }
    if (!account.empty()) response.Add("RCN", account);
    if (form == "NAKUPPRODAJA") {
      response.Add("SFVP", SecurityPacket(dm, order.sfVp));
      response.Add("USR", sources.User(package.usr).packet);
    }
    if (packageForm) {
      response.Add("POO", sources.ContractPersons(contract, package.idPog));
      response.Add("NETPOO", sources.PackagePersonOrders(idNetPaket));
    }
    // PREVZEM gets no NETNRC section. SEZNAMTRANSAKCIJ instead gets the package's orders in the
    // listed statuses and the four sections of rights of third parties.
    if (orderForm && form != "PREVZEM") response.Add("NETNRC", order.packet);
    if (form == "SEZNAMTRANSAKCIJ") {
      response.Add("NETNRC", orders::TNETNRCBODM(&dm).GetPackageOrders(
                                 idNetPaket, orders::kListedOrderStatuses));
      const rights::PackageRightsPackets third = rights.PackagePrintPackets(idNetPaket);
      response.Add("NETPT", third.rights);
      response.Add("NETPTVP", third.securities);
      response.Add("NETPTUPR", third.beneficiaries);
      response.Add("NETPTUPRDNS", third.parties);
    }
  }
  // The entry is written for every request that gets this far; an error thrown above skips it.
  security::TACTBODM(&dm).LogRowEntry(request, security::act::kPrinted, "PRINT", "PRINT");
  return response.Text();
}

}  // namespace radod::domain::headoffice
