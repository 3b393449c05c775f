// Parameter access and results of one SOAP call.
#include "soap/soap_call.h"

#include <stdexcept>

#include "common/text.h"

namespace radod::soap {

// The arguments are copied into a map with a transparent comparator, so lookups by string_view
// need no temporary string.
SoapCall::SoapCall(const InterfaceContract& iface, const OperationContract& op,
                   std::map<std::string, std::string> arguments, std::optional<std::string> cookie)
    : iface_(iface), op_(op), arguments_(arguments.begin(), arguments.end()), cookie_(std::move(cookie)) {}

// A missing parameter yields a reference to one shared static empty string.
const std::string& SoapCall::String(std::string_view name) const {
  static const std::string kEmpty;
  const auto it = arguments_.find(name);
  return it == arguments_.end() ? kEmpty : it->second;
}

int SoapCall::Int(std::string_view name) const {
  const std::string& text = String(name);
  // Empty text gives 0 without parsing; otherwise the trimmed text is converted and cast to int.
  return text.empty() ? 0 : static_cast<int>(StrToInt(Trim(text)));
}

bool SoapCall::Bool(std::string_view name) const {
  const std::string_view text = Trim(String(name));
  // Only a trimmed "true" or "1" reads as true; "false", "0", empty text or a missing parameter
  // read as false.
  return text == "true" || text == "1";
}

void SoapCall::SetOut(std::string_view name, std::string value) {
  const ParameterContract* p = op_.FindParameter(name);
  // Only the operation's InOut parameters may be set. The value overwrites the request's value in
  // the same map, which is what comes back in the answer.
  if (p == nullptr || p->direction != Direction::InOut)
    throw std::logic_error("not an in/out parameter: " + std::string(name));
  arguments_[std::string(name)] = std::move(value);
}

}  // namespace radod::soap
