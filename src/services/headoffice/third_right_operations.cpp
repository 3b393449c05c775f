// The head-office screen of a right of a third party (GetThirdRight): the right, its security
// lines with their fees, its beneficiaries or parties, and the services that may be charged.
#include "services/headoffice/third_right_operations.h"

#include "common/errors.h"
#include "common/text.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "domain/contracts/pog_bodm.h"
#include "domain/orders/net_paket_bodm.h"
#include "domain/orders/row_values.h"
#include "domain/rights/query_packets.h"
#include "domain/rights/third_right_bodm.h"

namespace radod::services::headoffice {
namespace {

using domain::orders::IntOf;
using domain::orders::TextOf;

// The broker code of the user as text; "0" when the user is not found.
std::string BrokerOf(data::pool::TDM& dm, const std::string& usr) {
  // When the query finds no USR row, the value is Null and the broker becomes "0".
  const data::Value sfBrk = domain::rights::QueryValue(
      dm.dbKiv(), "SELECT SFBRK FROM USR WHERE USR = :USR", {{"USR", usr}});
  return sfBrk.IsNull() ? "0" : sfBrk.AsString();
}

// Loads the request and locates both the right (IdNetPT) and the package (IdNetPaket). Either one
// missing throws ecInternalError. The trimmed SF then picks the sections. A "Storitev" section of
// chargeable services follows unless the right's status is "R" or its type's NACINOBRACUNASTO is
// "0".
void GetThirdRight(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  data::DataSet request;
  if (!datapacket::LoadPacket(call.String("AXMLDPRequest"), request))
    throw RadodError(ec::InternalError);
  // A missing IdNetPT becomes 0 and goes to LocateRight like any other id.
  const int64_t idNetPt = domain::orders::RequestInt(request, "IdNetPT").value_or(0);
  const std::string sf(Trim(domain::orders::RequestText(request, "SF")));
  domain::rights::TTHIRDRIGHT rights(&dm);
  if (!rights.LocateRight(idNetPt)) throw RadodError(ec::InternalError);
  // A missing IdNetPaket likewise becomes 0.
  const int64_t idNetPaket = domain::orders::RequestInt(request, "IdNetPaket").value_or(0);
  domain::orders::TNETPaketBODM packages(&dm);
  if (!packages.LocatePaket(idNetPaket)) throw RadodError(ec::InternalError);

  datapacket::MultiPartResponse response;
  // "VP" gives the custody contracts, the security lines for the broker of the package's user, and
  // the right. "UPR" and "UPR_DNS" give the beneficiaries, with the last flag false and true
  // respectively. Any other SF, including an empty one, gives the NETPT section.
  if (sf == "VP") {
    response.Add("Depo", rights.GetCustodyContracts(0));
    response.Add("PTVP_list",
                 rights.GetRightSecurities(0, idNetPt,
                                           BrokerOf(dm, TextOf(packages.FieldValue("USR"))), true));
    response.Add("PT", rights.GetRight(idNetPt, false, true));
  } else if (sf == "UPR") {
    response.Add("UPR_list", rights.GetBeneficiaries(0, idNetPt, false));
  } else if (sf == "UPR_DNS") {
    response.Add("UPRDNS_list", rights.GetBeneficiaries(0, idNetPt, true));
  } else {
    response.Add("NETPT", rights.GetRight(idNetPt, true, false));
  }
  // Locates the right again so that STATUS and SFPT below are read from its row, whatever the
  // section calls above did to the current row. Its result is not checked because the same id was
  // already located.
  rights.LocateRight(idNetPt);
  if (TextOf(rights.Field("STATUS")) != "R") {
    const std::string method = TextOf(domain::rights::QueryValue(
        dm.dbKiv(), "SELECT NACINOBRACUNASTO FROM SFPT WHERE SFPT = :SFPT",
        {{"SFPT", rights.Field("SFPT")}}));
    if (method != "0") {
      const int64_t idPog = IntOf(packages.FieldValue("IDPOG"));
      std::string activity = TextOf(packages.FieldValue("SFDJV"));
      // The activity is the package's SFDJV unless the package has a contract (idPog > 0). In that
      // case it is the contract's SFDJV, or "" when that contract is not found. For example, idPog
      // 0 keeps the package's SFDJV.
      if (idPog > 0) {
        domain::TPOGBODM contracts(&dm);
        activity = contracts.LocatePog(idPog) ? TextOf(contracts.tPOG().Get("SFDJV")) : "";
      }
      response.Add("Storitev", rights.GetServices(activity, "S"));
    }
  }
  call.SetOut("AXMLMPDPResponse", response.Text());
}

}  // namespace

void RegisterThirdRightOperations(soap::ServiceRegistry& registry, const DesktopService& service) {
  RegisterDesktopOperation(registry, service, "GetThirdRight", true, GetThirdRight);
}

}  // namespace radod::services::headoffice
