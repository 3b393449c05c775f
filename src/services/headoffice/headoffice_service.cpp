// The head-office service: every operation of IKIVCentrala in its call frame. The operations
// whose business objects are not built yet run the frame (with the session check) and answer
// "not implemented".
#include "services/headoffice/headoffice_service.h"

#include "services/common/desktop_call.h"

namespace radod::services::headoffice {
namespace {

const ServiceLog& HeadOfficeLog() { return ServiceLog::HeadOffice(); }
const DesktopService kHeadOffice{"IKIVCentrala", "TKIVCentrala", &HeadOfficeLog};

std::string LogName(const std::string& operation) {
  if (operation == "Login") return "LogIn";
  if (operation == "Logout") return "LogOut";
  if (operation == "GetPrintdata") return "GetPrintData";
  return operation;
}

}  // namespace

void RegisterHeadOfficeService(soap::ServiceRegistry& registry) {
  for (const soap::OperationContract& op : soap::FindInterfaceByName("IKIVCentrala")->operations)
    RegisterDesktopOperation(registry, kHeadOffice, op.name, op.name != "Login", {}, LogName(op.name));
}

}  // namespace radod::services::headoffice
