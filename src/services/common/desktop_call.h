// The call frame of the two desktop services: the START line, the call's session module (one
// pool item for the whole call), the session check, and on every exit the rollback of a
// transaction the call left open, the release of the pool item and the END line.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "security/session/ses_bodm.h"
#include "services/common/service_log.h"
#include "soap/service_registry.h"

namespace radod::services {

class DesktopCall {
 public:
  // logPrefix is the class name, "." and the operation's log name
  // ("VODARozivadudude.GetOrders"). checkSession runs the session check on the SID of the
  // call's cookie header. logStartEnd off: the operation writes its own START and END lines.
  DesktopCall(const ServiceLog& log, std::string logPrefix, const soap::SoapCall& call, bool checkSession,
              bool logStartEnd = true);
  ~DesktopCall();
  DesktopCall(const DesktopCall&) = delete;
  DesktopCall& operator=(const DesktopCall&) = delete;

  security::TSESBODM& Session() { return *session_; }
  data::pool::TDM& DM() { return *session_->DM(); }
  // The SID of the call's cookie header (empty without one).
  const std::string& Sid() const { return sid_; }
  void Log(std::string_view message) const { log_.Write(prefix_ + ": " + std::string(message)); }

 private:
  const ServiceLog& log_;
  std::string prefix_;
  std::optional<StartEndLog> startEnd_;
  std::string sid_;
  std::unique_ptr<security::TSESBODM> session_;
};

// One desktop service: its interface, the class name its log lines carry and its log.
struct DesktopService {
  std::string interfaceName;
  std::string className;
  const ServiceLog& (*log)();
};

using DesktopHandler = std::function<void(DesktopCall&, soap::SoapCall&)>;

// Registers an operation that runs in the call frame. logName defaults to the operation name.
// Without a handler the operation runs the frame and then answers "not implemented".
void RegisterDesktopOperation(soap::ServiceRegistry& registry, const DesktopService& service,
                              const std::string& operation, bool checkSession,
                              DesktopHandler handler = {}, std::string logName = {});

}  // namespace radod::services
