// ChangeTransactionStatus and ChangeOrderStatus of the head office, and the automatic
// finishing after a branch's send; the decisions themselves are the acceptance module's.
#include "services/headoffice/acceptance_operations.h"

#include "common/errors.h"
#include "domain/headoffice/acceptance.h"
#include "domain/rights/head_office_rights.h"
#include "security/session/ses_bodm.h"
#include "services/branch/screen_support.h"

namespace radod::services::headoffice {
namespace {

// A fresh acceptance module is built for each use, with the head-office rights of this context;
// every step it reports goes to the head-office log under the fixed prefix
// "TKIVCentrala.InternalChangeTransactionStatus", whichever operation is running.
domain::headoffice::HeadOfficeAcceptance Acceptance(data::pool::TDM& dm) {
  const ServiceLog& log = ServiceLog::HeadOffice();
  return domain::headoffice::HeadOfficeAcceptance(
      dm, domain::rights::MakeHeadOfficeRights(dm), [&log](std::string_view step) {
        log.Write("TKIVCentrala.InternalChangeTransactionStatus: " + std::string(step));
      });
}

void ChangeTransactionStatus(DesktopCall& frame, soap::SoapCall& call) {
  // AStatus is handed over as the action text unchanged, and the request is read with the branch
  // screen loader.
  const std::string action = call.String("AStatus");
  const data::DataSet request = branch::LoadScreenRequest(call.String("AXMLDPREQUEST"));
  Acceptance(frame.DM()).ChangeTransactionStatus(action, request);
}

void ChangeOrderStatus(DesktopCall& frame, soap::SoapCall& call) {
  const std::string action = call.String("AStatus");
  const data::DataSet request = branch::LoadScreenRequest(call.String("AXMLDPREQUEST"));
  Acceptance(frame.DM()).ChangeOrderStatus(action, request);
}

}  // namespace

void RegisterAcceptanceOperations(soap::ServiceRegistry& registry, const DesktopService& service) {
  // Both decisions run with the session check, on the frame's pool item.
  RegisterDesktopOperation(registry, service, "ChangeTransactionStatus", true,
                           ChangeTransactionStatus);
  RegisterDesktopOperation(registry, service, "ChangeOrderStatus", true, ChangeOrderStatus);
}

std::string FinishSentPackage(const data::DataSet& request, const data::pool::TDM& sender) {
  // START and END are written under the ChangeOrderStatus prefix although no SOAP call of that
  // name is running.
  StartEndLog startEnd(ServiceLog::HeadOffice(), "TKIVCentrala.ChangeOrderStatus");
  security::TSESBODM session;  // a pool item of its own
  data::pool::TDM& dm = *session.DM();
  // The context is filled from the sender before any work: entries carry the sender's user and
  // organisation, with application code "C".
  dm.Usr = sender.Usr;
  dm.SfOrg = sender.SfOrg;
  dm.SfApp = "C";
  try {
    // Only std::exception is caught: the open transaction is rolled back, the context is cleared
    // and the message is returned; on success the context is cleared and empty text returned.
    Acceptance(dm).ChangeOrderStatus("FINISH", request);
  } catch (const std::exception& e) {
    if (dm.dbKiv().InTransaction()) dm.dbKiv().Rollback();
    dm.ClearContext();
    return e.what();
  }
  dm.ClearContext();
  return {};
}

}  // namespace radod::services::headoffice
