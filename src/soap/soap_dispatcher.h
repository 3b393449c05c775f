// The SOAP dispatcher and invoker: finds the interface and operation of a request, decodes
// its parameters, runs the operation on a fresh call object and encodes the answer or fault.
#pragma once

#include <string>
#include <string_view>

#include "soap/service_registry.h"

namespace radod::soap {

struct SoapAnswer {
  int status = 200;  // 500 for faults
  std::string body;
};

class SoapDispatcher {
 public:
  explicit SoapDispatcher(const ServiceRegistry& registry) : registry_(registry) {}

  // soapAction is the raw header value (empty when absent), path the request path.
  // An envelope that cannot be read raises RadodError (a failure of the web layer); every
  // failure after that is answered as a SOAP fault.
  SoapAnswer Dispatch(std::string_view soapAction, std::string_view path, std::string_view body) const;

 private:
  const ServiceRegistry& registry_;
};

}  // namespace radod::soap
