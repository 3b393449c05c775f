// Service day logs configured from the boot settings.
#include "services/common/service_log.h"

#include "host/boot_settings.h"

namespace radod::services {

ServiceLog& ServiceLog::Branch() {
  // The function-local static is built on first use, so the boot settings are read once and later
  // changes to them are not seen.
  static ServiceLog log("radod_log_", host::BootSettings::Instance().Value("DEBUGLOG") == "D",
                        host::BootSettings::Instance().Value("DEBUGLOGLEVEL") == "1");
  return log;
}

ServiceLog& ServiceLog::HeadOffice() {
  static ServiceLog log("kivasc_log_", host::BootSettings::Instance().Value("DEBUGLOGC") == "D",
                        host::BootSettings::Instance().Value("DEBUGLOGLEVEL") == "1");
  return log;
}

void ServiceLog::Write(std::string_view message) const {
  if (!enabled_) return;
  // With startEndOnly a message passes only when it ends with START or END: "TKIVCentrala.LogIn:
  // START" is written, "TKIVCentrala.LogIn: step" is dropped.
  if (startEndOnly_ && !message.ends_with("START") && !message.ends_with("END")) return;
  file_.Write(message);
}

}  // namespace radod::services
