// Client screens of the head office: the client of a package in processing and its save.
#include "services/headoffice/client_operations.h"

#include "common/text.h"
#include "datapacket/request_reader.h"
#include "domain/clients/osb_bodm.h"
#include "services/common/client_sections.h"

namespace radod::services::headoffice {
namespace {

void GetOsbSif(DesktopCall& frame, soap::SoapCall& call) {
  const data::DataSet request = LoadRequest(call.String("AXMLDPREQUEST"));
  std::string sfOsb = datapacket::GetPacketValue(request, "SfOsb", "");
  const PackageOfScreen package =
      ReadPackage(frame.DM(), datapacket::GetPacketValue(request, "IdNetPaket", ""));
  // Edit needs a package not in status "Z" whose UsrPrj is the session user; an unassigned
  // package, with empty UsrPrj, opens for browsing.
  const bool edit = package.status != "Z" && package.usrPrj == frame.DM().Usr;
  // A blank SfOsb falls back to the package's client, so a package client of 0 becomes "0", which
  // is not blank and still asks for the OSB section.
  if (Trim(sfOsb).empty()) sfOsb = std::to_string(package.sfOsb);
  call.SetOut("AXMLMPDPRESPONSE", OsbSifSections(frame.DM(), sfOsb, edit));
  call.SetResult(std::string(edit ? "EDIT" : "BROWSE"));
}

void SaveOsbSif(DesktopCall& frame, soap::SoapCall& call) {
  data::DataSet request = LoadRequest(call.String("AXMLDPREQUEST"));
  const PackageOfScreen package =
      ReadPackage(frame.DM(), datapacket::GetPacketValue(request, "IdNetPaket", ""));
  // The request is checked and the package is read, but the screen mode is not; an unknown
  // IdNetPaket still throws ecInternalError before anything is saved.
  if (Trim(datapacket::GetPacketValue(request, "SfOsb", "")).empty()) {
    // The client of the package stands in for the missing one.
    request.Edit();
    request.Set("SfOsb", data::Value(std::to_string(package.sfOsb)));
    request.Post();
    request.AcceptChanges();
  }
  domain::TOSBBODM(&frame.DM()).SaveOsb(request);
}

}  // namespace

void RegisterClientOperations(soap::ServiceRegistry& registry, const DesktopService& service) {
  RegisterDesktopOperation(registry, service, "GetOsbSif", true, GetOsbSif);
  RegisterDesktopOperation(registry, service, "SaveOsbSif", true, SaveOsbSif);
}

}  // namespace radod::services::headoffice
