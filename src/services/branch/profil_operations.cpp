// The suitability-profile operations of the branch-office service: each reads its request,
// calls the profile module and assembles the response sections.
#include "services/branch/profil_operations.h"

#include "common/errors.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "datapacket/request_reader.h"
#include "domain/investor/profil_bodm.h"
#include "security/actionlog/act_bodm.h"
#include "services/common/desktop_call.h"

namespace radod::services::branch {
namespace {

using domain::investor::ProfilClient;
using domain::investor::TPROFILBODM;

const ServiceLog& BranchLog() { return ServiceLog::Branch(); }
// The service descriptor every operation of this file registers under. Its log comes from
// BranchLog.
const DesktopService kBranch{"IKIVPoslovalnica", "VODARozivadudude", &BranchLog};

// The request packet; an empty text is a request without fields.
data::DataSet LoadRequest(const std::string& text) {
  data::DataSet request;
  // An empty text leaves request unloaded instead of raising. RequestField then sees an inactive
  // set and answers empty for every field.
  if (!text.empty() && !datapacket::LoadPacket(text, request)) throw RadodError(ec::InternalError);
  return request;
}

// A request field as text; empty when the request lacks the field.
std::string RequestField(const data::DataSet& request, std::string_view name) {
  // Checking Active() first covers the unloaded request of an empty text. The field lookup covers
  // a request without the field. Either case gives "".
  if (!request.Active() || request.FindField(name) < 0) return {};
  return datapacket::GetPacketValue(request, name, "");
}

// The client of the request's bank customer number, with its "OSB" section when found.
std::optional<ProfilClient> ClientSection(TPROFILBODM& profil, const std::string& krtBnk,
                                          datapacket::MultiPartResponse& response) {
  // An empty number neither searches nor adds the "OSB" section. A number that finds no client
  // also adds nothing and returns nullopt.
  if (krtBnk.empty()) return std::nullopt;
  std::optional<ProfilClient> client = profil.Clients().FindByKrtBnk(krtBnk);
  if (client) response.Add("OSB", profil.Clients().ClientPacketByKrtBnk(krtBnk));
  return client;
}

void GetProfil(DesktopCall& frame, soap::SoapCall& call) {
  const data::DataSet request = LoadRequest(call.String("AXMLDPREQUEST"));
  const std::string krtBnk = RequestField(request, "KrtBnk");
  TPROFILBODM profil(&frame.DM());
  datapacket::MultiPartResponse response;
  int64_t sfOsb = 0;
  int64_t idVprasalnik = 0;
  // Without KrtBnk the client stays unknown. sfOsb and idVprasalnik remain 0, and PROFIL_ODG is
  // asked for (0, 0).
  if (!krtBnk.empty()) {
    // A bank customer who is not yet a client would be taken over from the bank here.
    const std::optional<ProfilClient> client = ClientSection(profil, krtBnk, response);
    // A number that is given but finds no client stops the call with the number in the error,
    // before any profile section is added.
    if (!client) throw RadodError(ec::ProfilKomitentUnknown, {krtBnk});
    sfOsb = client->sfOsb;
    idVprasalnik = client->idVprasalnik;
  }
  // The sections follow a fixed order in the response: "OSB" (when found), then PROFIL_VPR, then
  // PROFIL_ODG.
  response.Add("PROFIL_VPR", profil.GetProfilVpr());
  response.Add("PROFIL_ODG", profil.GetProfilOdg(sfOsb, idVprasalnik));

  security::TACTBODM act(&frame.DM());
  act.AddReadValue("Id", "PROFILVLAG");
  act.AddReadValue("KrtBnk", krtBnk);
  const std::string requestSfOsb = RequestField(request, "SfOsb");
  const std::string requestIdVprasalnik = RequestField(request, "IdVprasalnik");
  // The action log prefers the request's own SfOsb and IdVprasalnik over the looked-up ones. For
  // example, a request with SfOsb "15" and no KrtBnk logs "15". With neither field, it logs "0".
  act.AddReadValue("SfOsb", requestSfOsb.empty() ? std::to_string(sfOsb) : requestSfOsb);
  act.AddReadValue("IdVprasalnik", requestIdVprasalnik.empty() ? std::to_string(idVprasalnik)
                                                               : requestIdVprasalnik);
  act.LogRead("PROFIL", "Id");
  // The response is handed out only after the read has been logged, so a failure in the action log
  // leaves the caller without sections.
  call.SetOut("AXMLMPDPRESPONSE", response.Text());
}

// The calculation operations: the "OSB" section when the client is found, then their own.
template <typename Sections>
void ProfilCalcCall(DesktopCall& frame, soap::SoapCall& call, Sections addSections) {
  const data::DataSet request = LoadRequest(call.String("AXMLDPREQUEST"));
  TPROFILBODM profil(&frame.DM());
  datapacket::MultiPartResponse response;
  // Unlike GetProfil, an unknown or missing customer number does not raise here. For example,
  // KrtBnk "X" that finds nothing gives no "OSB" section, and the calculation runs for sfOsb 0.
  const std::optional<ProfilClient> client =
      ClientSection(profil, RequestField(request, "KrtBnk"), response);
  // addSections receives the module, the client's number or 0, and the response. It only appends
  // its own sections after "OSB".
  addSections(profil, client ? client->sfOsb : 0, response);
  call.SetOut("AXMLMPDPRESPONSE", response.Text());
}

}  // namespace

void RegisterProfilOperations(soap::ServiceRegistry& registry) {
  RegisterDesktopOperation(registry, kBranch, "GetProfil", true, GetProfil);
  RegisterDesktopOperation(
      registry, kBranch, "GetProfilCalc", true, [](DesktopCall& frame, soap::SoapCall& call) {
        ProfilCalcCall(
            frame, call,
            [](TPROFILBODM& profil, int64_t sfOsb, datapacket::MultiPartResponse& response) {
              response.Add("PROFIL_CALC", profil.GetProfilCalc(sfOsb));
            });
      });
  RegisterDesktopOperation(
      registry, kBranch, "GetProfilCalc2Splosno", true,
      [](DesktopCall& frame, soap::SoapCall& call) {
        ProfilCalcCall(
            frame, call,
            [](TPROFILBODM& profil, int64_t sfOsb, datapacket::MultiPartResponse& response) {
              response.Add("PROFIL_CALC2Splosno", profil.GetProfilCalc2Splosno(sfOsb));
              response.Add("PROFIL_IZJAVAONEPOSREDOVANJU", profil.GetIzjavaONeposredovanju(sfOsb));
            });
      });
  RegisterDesktopOperation(
      registry, kBranch, "GetProfilCalc2UstrezneSkupine", true,
      [](DesktopCall& frame, soap::SoapCall& call) {
        ProfilCalcCall(
            frame, call,
            [](TPROFILBODM& profil, int64_t sfOsb, datapacket::MultiPartResponse& response) {
              response.Add("PROFIL_CALC2UstrezneSkupine",
                           profil.GetProfilCalc2UstrezneSkupine(sfOsb));
            });
      });
  RegisterDesktopOperation(registry, kBranch, "SaveProfil", true,
                           [](DesktopCall& frame, soap::SoapCall& call) {
                             TPROFILBODM profil(&frame.DM());
                             // The customer number and the filled questionnaire are passed through
                             // as received. Neither a result nor an out parameter is set.
                             profil.SaveProfil(call.String("AKrtBnk"), call.String("AXMLVpras"));
                           });
  // The client number is checked before the session.
  RegisterDesktopOperation(registry, kBranch, "GetUstreznost", false,
                           [](DesktopCall& frame, soap::SoapCall& call) {
                             const int sfOsb = call.Int("ASfOsb");
                             // A non-positive ASfOsb fails with ecInternalErrorSfOsb even when the
                             // session is not valid, because the session check comes after it.
                             if (sfOsb <= 0) throw RadodError(ec::InternalErrorSfOsb);
                             frame.Session().CheckSession(frame.Sid());
                             TPROFILBODM profil(&frame.DM());
                             // ASfVp is passed on without a check. The result is whatever
                             // GetUstreznostVp returns for the pair.
                             call.SetResult(profil.GetUstreznostVp(sfOsb, call.Int("ASfVp")));
                           });
}

}  // namespace radod::services::branch
