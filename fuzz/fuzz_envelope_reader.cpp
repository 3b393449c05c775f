// Fuzz target: arbitrary bytes as a SOAP request body, through the envelope reader, the
// dispatcher and the password masking of the error log.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/errors.h"
#include "services/branch/branch_service.h"
#include "soap/soap_dispatcher.h"
#include "soap/web_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const radod::soap::ServiceRegistry registry = [] {
    radod::soap::ServiceRegistry r;
    radod::services::branch::RegisterBranchService(r);
    return r;
  }();
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  try {
    radod::soap::SoapDispatcher(registry).Dispatch("", "/soap/IKIVPoslovalnica", body);
  } catch (const radod::RadodError&) {
    // An unreadable envelope is an expected outcome.
  }
  radod::soap::MaskPassword(body);
  return 0;
}
