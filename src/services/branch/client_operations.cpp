// Client screens of the branch office and the one contract change it may make.
#include "services/branch/client_operations.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "datapacket/packet_builder.h"
#include "datapacket/request_reader.h"
#include "domain/clients/kat_osb_bodm.h"
#include "domain/clients/osb_bodm.h"
#include "domain/clients/sektorizacija_bodm.h"
#include "domain/codes/sif_bodm.h"
#include "domain/contracts/pog_bodm.h"
#include "services/common/client_sections.h"

namespace radod::services::branch {
namespace {

// Answers the client code screen. The sections are editable and the result is "EDIT" only when the
// package named by IdNetPaket is still a draft ("0") or entered ("V") and belongs to the session
// user. Otherwise the sections are read-only and the result is "BROWSE". Example: status "V" owned
// by another user gives BROWSE.
void GetOsbSif(DesktopCall& frame, soap::SoapCall& call) {
  const data::DataSet request = LoadRequest(call.String("AXMLDPREQUEST"));
  const std::string sfOsb = datapacket::GetPacketValue(request, "SfOsb", "");
  const PackageOfScreen package =
      ReadPackage(frame.DM(), datapacket::GetPacketValue(request, "IdNetPaket", ""));
  const bool edit =
      (package.status == "0" || package.status == "V") && package.usr == frame.DM().Usr;
  call.SetOut("AXMLMPDPRESPONSE", OsbSifSections(frame.DM(), sfOsb, edit));
  call.SetResult(std::string(edit ? "EDIT" : "BROWSE"));
}

}  // namespace

// Builds the response section by section. Both lookups that can throw come before the code lists,
// so an unknown client or missing sectorisation answers no partial response. A blank or unparsable
// SfOsb is looked up as client 0.
std::string GetOsbDetail(data::pool::TDM& dm, const std::string& requestText) {
  const data::DataSet request = LoadRequest(requestText);
  const int64_t sfOsb =
      TryParseInt(Trim(datapacket::GetPacketValue(request, "SfOsb", ""))).value_or(0);
  datapacket::MultiPartResponse response;
  domain::TOSBBODM osb(&dm);
  const std::string client = osb.GetOsb(sfOsb);
  if (client.empty()) throw RadodError(ec::WarningKomitentNotFound);
  response.Add("OSB", client);
  // A null client type or domicile becomes an empty string, so the sectorisation lookup still runs
  // with a blank key instead of failing on the null.
  const data::Value sfSosValue = osb.tOSB().Get("SFSOS"), sfDrzValue = osb.tOSB().Get("SFDRZ");
  const std::string sfSos = sfSosValue.IsNull() ? "" : sfSosValue.AsString();
  const std::string sfDrz = sfDrzValue.IsNull() ? "" : sfDrzValue.AsString();
  const std::string sectors = domain::TSEKTORIZACIJABODM(&dm).GetSektorizacija("", sfSos, sfDrz);
  if (sectors.empty()) throw RadodError(ec::WarningSektorizacijaNotFound);
  response.Add("Sektorizacija", sectors);
  domain::codes::TSIFBODM codes(&dm);
  response.Add("SIFPROF", codes.GetCodeList("PRO", "", false, false));
  response.Add("SIFPRIM", codes.GetCodeList("PRI", "", false, false));
  response.Add("SIFMIFIR", codes.GetCodeList("MIFIRID", "", false, false));
  response.Add("DRZ", codes.GetCountries());
  // Only a client of type "F" gets the "F" activity list; every other type, including an empty
  // one, gets the "P" list.
  response.Add("DJVSTR", codes.GetActivities(sfSos == "F" ? "F" : "P"));
  response.Add("OSBIZK", codes.GetCodeList("OSBIZK", "", false, false));
  response.Add("OSBNAM", codes.GetCodeList("OSBNAM", "", false, false));  // never code "B"
  response.Add("OSBRAZ", codes.GetCodeList("OSBRAZ", "", false, false));
  response.Add("SIFOSD", codes.GetCodeList("OSD", "", false, false));
  // The category list is read for today with contract 0, so it is the client-wide category rather
  // than one tied to a contract.
  response.Add("KatOsb", domain::TKatOsbBODM(&dm).GetKatOsb(0, sfOsb, Clock::Today(), ""));
  return response.Text();
}

void SaveOsbDetail(data::pool::TDM& dm, const std::string& requestText) {
  // An empty request saves nothing and opens no transaction.
  if (requestText.empty()) return;
  const data::DataSet request = LoadRequest(requestText);
  // Commit runs only after both saves return, so a throw from either save leaves the transaction
  // uncommitted.
  data::db::Transaction transaction(dm.dbKiv());
  domain::TOSBBODM(&dm).SaveOsb(request);
  domain::TKatOsbBODM(&dm).SaveKatOsb(request);
  transaction.Commit();
}

void RegisterClientOperations(soap::ServiceRegistry& registry, const DesktopService& service) {
  RegisterDesktopOperation(registry, service, "GetOsbSif", true, GetOsbSif);
  RegisterDesktopOperation(registry, service, "SaveOsbSif", true,
                           [](DesktopCall& frame, soap::SoapCall& call) {
                             frame.Log("SOAP Request received");
                             // SaveOsbSif passes the raw request text straight to SaveOsb, with no
                             // transaction of its own and no result set.
                             domain::TOSBBODM(&frame.DM()).SaveOsb(call.String("AXMLDPREQUEST"));
                           });
  RegisterDesktopOperation(
      registry, service, "GetOsbDetail", true, [](DesktopCall& frame, soap::SoapCall& call) {
        call.SetOut("AXMLMPDPRESPONSE", GetOsbDetail(frame.DM(), call.String("AXMLDPREQUEST")));
      });
  // Both saves change data, so they require a valid session like every other such call.
  RegisterDesktopOperation(registry, service, "SaveOsbDetail", true,
                           [](DesktopCall& frame, soap::SoapCall& call) {
                             SaveOsbDetail(frame.DM(), call.String("AXMLDPREQUEST"));
                           });
  RegisterDesktopOperation(registry, service, "SavePogDetail", true,
                           [](DesktopCall& frame, soap::SoapCall& call) {
                             // SavePogDetail likewise passes the raw request text to SavePog
                             // without parsing or a transaction here.
                             domain::TPOGBODM(&frame.DM()).SavePog(call.String("AXMLDPREQUEST"));
                           });
}

}  // namespace radod::services::branch
