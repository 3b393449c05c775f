// Registry of operation handlers.
#include "soap/service_registry.h"

#include <stdexcept>

namespace radod::soap {

// The pair must exist in the contracts, otherwise logic_error is thrown. Registering the same pair
// again replaces the earlier handler.
void ServiceRegistry::Register(std::string_view interfaceName, std::string_view operationName,
                               OperationHandler handler) {
  const InterfaceContract* iface = FindInterfaceByName(interfaceName);
  if (iface == nullptr || iface->FindOperation(operationName) == nullptr)
    throw std::logic_error("no such operation: " + std::string(interfaceName) + "." +
                           std::string(operationName));
  handlers_[{std::string(interfaceName), std::string(operationName)}] = std::move(handler);
}

// Returns a pointer into the map, which stays valid across later inserts. Null means no handler,
// which the dispatcher answers with a NotImplemented fault.
const OperationHandler* ServiceRegistry::Find(std::string_view interfaceName,
                                              std::string_view operationName) const {
  const auto it = handlers_.find(std::pair{std::string(interfaceName), std::string(operationName)});
  return it == handlers_.end() ? nullptr : &it->second;
}

}  // namespace radod::soap
