// Which implementation answers which operation. Filled once during start-up by the service
// facades, read-only while the listener runs. An operation without a handler answers a
// "not implemented" fault.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "soap/soap_call.h"

namespace radod::soap {

class ServiceRegistry {
 public:
  // Registers the handler of one operation; the interface and operation must exist.
  void Register(std::string_view interfaceName, std::string_view operationName,
                OperationHandler handler);
  const OperationHandler* Find(std::string_view interfaceName, std::string_view operationName) const;

 private:
  std::map<std::pair<std::string, std::string>, OperationHandler, std::less<>> handlers_;
};

}  // namespace radod::soap
