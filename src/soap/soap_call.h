// One decoded SOAP call as an operation implementation sees it: the parameters by name, the
// session header, and the result and in/out values it answers with.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "soap/contracts.h"

namespace radod::soap {

class SoapCall {
 public:
  SoapCall(const InterfaceContract& iface, const OperationContract& op,
           std::map<std::string, std::string> arguments, std::optional<std::string> cookie);

  const InterfaceContract& Interface() const { return iface_; }
  const OperationContract& Operation() const { return op_; }

  // Parameter values by their exact contract name; a parameter the request did not carry
  // reads as empty text, 0 or false. Int and Bool were validated when the call was decoded.
  const std::string& String(std::string_view name) const;
  int Int(std::string_view name) const;
  bool Bool(std::string_view name) const;

  // The Cookie text of the session header, or empty when the request carried none.
  const std::optional<std::string>& Cookie() const { return cookie_; }

  void SetResult(std::string value) { result_ = std::move(value); }
  void SetResult(bool value) { result_ = value ? "true" : "false"; }
  const std::string& Result() const { return result_; }

  // In/out parameters come back with the request's value unless the operation sets them.
  void SetOut(std::string_view name, std::string value);

 private:
  const InterfaceContract& iface_;
  const OperationContract& op_;
  std::map<std::string, std::string, std::less<>> arguments_;
  std::optional<std::string> cookie_;
  std::string result_;
};

using OperationHandler = std::function<void(SoapCall&)>;

}  // namespace radod::soap
