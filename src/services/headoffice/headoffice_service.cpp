// The head-office service: every operation of IKIVCentrala in its call frame. The operations
// whose business objects are not built yet run the frame (with the session check) and answer
// "not implemented".
#include "services/headoffice/headoffice_service.h"

#include <map>

#include "services/common/desktop_call.h"
#include "services/common/session_operations.h"
#include "services/headoffice/acceptance_operations.h"
#include "services/headoffice/client_operations.h"
#include "services/headoffice/package_operations.h"
#include "services/headoffice/third_right_operations.h"
#include "services/headoffice/transaction_operations.h"

namespace radod::services::headoffice {
namespace {

// A function rather than a stored reference because DesktopService holds a function pointer for
// its log, reached anew on each call.
const ServiceLog& HeadOfficeLog() { return ServiceLog::HeadOffice(); }
const DesktopService kHeadOffice{"IKIVCentrala", "TKIVCentrala", &HeadOfficeLog};

// Only these three operations log under a name spelled differently from the operation; "Logout",
// for example, writes "TKIVCentrala.LogOut" lines.
std::string LogName(const std::string& operation) {
  if (operation == "Login") return "LogIn";
  if (operation == "Logout") return "LogOut";
  if (operation == "GetPrintdata") return "GetPrintData";
  return operation;
}

}  // namespace

void RegisterHeadOfficeService(soap::ServiceRegistry& registry) {
  // Only these handlers are built here; every other operation of the contract is registered with
  // an empty handler and answers NotImplemented after the frame has run.
  const std::map<std::string, DesktopHandler> built{
      {"Login", HeadOfficeLogin},
      {"Logout", [](DesktopCall& frame, soap::SoapCall&) { Logout(frame, false); }},
      {"ChangePassword", ChangePassword},
  };
  // Every operation in the IKIVCentrala contract is registered in its order; only Login skips the
  // session check, since it is the call that creates a session.
  for (const soap::OperationContract& op : soap::FindInterfaceByName("IKIVCentrala")->operations) {
    const auto handler = built.find(op.name);
    RegisterDesktopOperation(registry, kHeadOffice, op.name, op.name != "Login",
                             handler == built.end() ? DesktopHandler() : handler->second,
                             LogName(op.name));
  }
  // The module registrations follow the contract loop and use the same service descriptor.
  RegisterClientOperations(registry, kHeadOffice);
  RegisterPackageOperations(registry, kHeadOffice);
  RegisterTransactionOperations(registry, kHeadOffice);
  RegisterAcceptanceOperations(registry, kHeadOffice);
  RegisterThirdRightOperations(registry, kHeadOffice);
}

}  // namespace radod::services::headoffice
