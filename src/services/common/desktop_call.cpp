// The desktop call frame.
#include "services/common/desktop_call.h"

#include "common/errors.h"
#include "security/session_id.h"

namespace radod::services {

DesktopCall::DesktopCall(const ServiceLog& log, std::string logPrefix, const soap::SoapCall& call,
                         bool checkSession, bool logStartEnd)
    : log_(log), prefix_(std::move(logPrefix)), sid_(security::SidFromCookie(call.Cookie().value_or(""))) {
  // START is written before the session check; if CheckSession throws, ~DesktopCall does not run,
  // but the already built startEnd_ member is still destroyed and writes END.
  if (logStartEnd) startEnd_.emplace(log_, prefix_);
  session_ = std::make_unique<security::TSESBODM>();
  if (checkSession) session_->CheckSession(sid_);
}

DesktopCall::~DesktopCall() {
  // Nothing of a failed call survives but what it committed.
  if (session_ && session_->DM() != nullptr) {
    data::db::Connection& connection = session_->DM()->dbKiv();
    if (connection.InTransaction()) {
      try {
        // Errors here are swallowed because a destructor that throws while a failed call unwinds
        // would end the program.
        connection.Rollback();
      } catch (...) {
        // The connection is broken; the pool item is given back all the same.
      }
    }
  }
  // Resetting here gives the pool item back before startEnd_ is destroyed, so the END line is the
  // last step of the call.
  session_.reset();
}

void RegisterDesktopOperation(soap::ServiceRegistry& registry, const DesktopService& service,
                              const std::string& operation, bool checkSession, DesktopHandler handler,
                              std::string logName) {
  // Example: class "TKIVCentrala", interface "IKIVCentrala", operation "Login" and log name
  // "LogIn" give the log prefix "TKIVCentrala.LogIn" and the error text "IKIVCentrala.Login".
  const std::string prefix = service.className + "." + (logName.empty() ? operation : logName);
  const std::string qualified = service.interfaceName + "." + operation;
  registry.Register(service.interfaceName, operation,
                    [&service, prefix, qualified, checkSession, handler](soap::SoapCall& call) {
                      DesktopCall frame(service.log(), prefix, call, checkSession);
                      // The frame is built before this check, so an operation without a handler
                      // still writes START and END and runs the session check before answering
                      // NotImplemented.
                      if (!handler) throw RadodError(ec::NotImplemented, {qualified});
                      handler(frame, call);
                    });
}

}  // namespace radod::services
