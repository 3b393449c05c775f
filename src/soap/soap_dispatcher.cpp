// Dispatch of one SOAP call: interface by SOAPAction or path, operation by the Body's first
// element, parameters by element name.
#include "soap/soap_dispatcher.h"

#include <chrono>

#include "common/errors.h"
#include "common/text.h"
#include "soap/envelope_reader.h"
#include "soap/envelope_writer.h"
#include "soap/metrics.h"

namespace radod::soap {
namespace {

// The namespace part of a SOAPAction: surrounding quotes and everything from "#" removed.
std::string_view ActionNamespace(std::string_view action) {
  // For example, a quoted "urn:Foo#Bar" gives urn:Foo. Text without '#' is kept whole once
  // unquoted, and an empty header gives empty text.
  action = Trim(action);
  if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
    action = action.substr(1, action.size() - 2);
  return action.substr(0, action.find('#'));
}

std::string_view LastPathSegment(std::string_view path) {
  // The query and trailing slashes are dropped first, so /soap/IFoo/?x=1 gives IFoo.
  path = path.substr(0, path.find('?'));
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

const InterfaceContract& ResolveInterface(std::string_view soapAction, std::string_view path,
                                          const RequestEnvelope& request) {
  // The lookup order is the SOAPAction namespace, then the last path segment, then the operation
  // element's namespace. A non-empty action that matches no namespace fails at once, without
  // falling back to the path, and the error shows the action without its quotes.
  const std::string_view actionNs = ActionNamespace(soapAction);
  if (!actionNs.empty()) {
    if (const InterfaceContract* iface = FindInterfaceByNamespace(actionNs)) return *iface;
    std::string_view shown = Trim(soapAction);
    if (shown.size() >= 2 && shown.front() == '"' && shown.back() == '"')
      shown = shown.substr(1, shown.size() - 2);
    throw RadodError(ec::NoInterfaceForAction, {shown});
  }
  if (const InterfaceContract* iface = FindInterfaceByName(LastPathSegment(path))) return *iface;
  // Neither header nor path names the interface: the operation element's namespace does.
  if (const InterfaceContract* iface = FindInterfaceByNamespace(request.operationNamespace))
    return *iface;
  // None of the three sources matched, so the fault carries an empty name.
  throw RadodError(ec::NoInterfaceForAction, {""});
}

// Empty or blank values pass and later read as 0 or false. An Int must parse and fit in 32 bits; a
// Boolean must be true, false, 1 or 0. The error carries the untrimmed value.
void ValidateArgument(const ParameterContract& p, std::string_view value) {
  const std::string_view text = Trim(value);
  if (p.type == SoapType::Int && !text.empty()) {
    const auto v = TryParseInt(text);
    if (!v || *v < INT32_MIN || *v > INT32_MAX) throw RadodError(ec::InvalidInteger, {value});
  } else if (p.type == SoapType::Boolean && !text.empty()) {
    if (text != "true" && text != "false" && text != "1" && text != "0")
      throw RadodError(ec::InvalidBoolean, {value});
  }
}

}  // namespace

SoapAnswer SoapDispatcher::Dispatch(std::string_view soapAction, std::string_view path,
                                    std::string_view body) const {
  const auto started = std::chrono::steady_clock::now();
  // The envelope is read outside the try, so an unreadable envelope propagates to the caller
  // instead of becoming a counted fault.
  RequestEnvelope request = ReadEnvelope(body);
  // Calls of a known operation are counted under the contract's names only, so that no text
  // of a request becomes a label.
  const InterfaceContract* known = nullptr;
  const OperationContract* op = nullptr;
  // A call is recorded only once op is found, which means known is already set. An unknown
  // interface or operation is still answered but not counted.
  auto record = [&](bool fault) {
    if (op == nullptr) return;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    Metrics::Instance().RecordCall(known->name, op->name, took.count(), fault);
  };
  try {
    const InterfaceContract& iface = ResolveInterface(soapAction, path, request);
    known = &iface;
    op = iface.FindOperation(request.operation);
    if (op == nullptr) throw RadodError(ec::NoOperation, {request.operation, iface.name});

    // Only parameters named in the contract are copied, in contract order. Extra request elements
    // are dropped, absent ones stay absent, and the values are moved out of the request.
    std::map<std::string, std::string> arguments;
    for (const ParameterContract& p : op->parameters) {
      auto it = request.arguments.find(p.name);
      if (it == request.arguments.end()) continue;
      ValidateArgument(p, it->second);
      arguments.emplace(p.name, std::move(it->second));
    }
    SoapCall call(iface, *op, std::move(arguments), std::move(request.cookie));
    const OperationHandler* handler = registry_.Find(iface.name, op->name);
    if (handler == nullptr) throw RadodError(ec::NotImplemented, {iface.name + "." + op->name});
    (*handler)(call);
    // The answer is encoded before record(false). An encoding failure is therefore caught and
    // counted once, as a fault, and the measured time includes encoding.
    SoapAnswer answer{200, WriteResponse(call)};
    record(false);
    return answer;
  } catch (const std::exception& error) {
    SoapAnswer answer{500, WriteFault(error)};
    record(true);
    return answer;
  }
}

}  // namespace radod::soap
