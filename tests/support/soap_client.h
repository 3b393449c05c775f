// A small SOAP client for end-to-end tests: calls one operation of a desktop service with
// string parameters and the session cookie, and reads the answer's values and fault.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace radod::test {

struct SoapReply {
  int status = 0;
  std::string body;
  // Text of the first element of that name in the answer (return, an out parameter, SID …),
  // with the XML escapes resolved; empty when absent.
  std::string Value(const std::string& element) const;
  std::string FaultString() const { return Value("faultstring"); }
  bool IsFault() const { return status == 500; }
};

extern const std::string kBranchNamespace;
extern const std::string kHeadOfficeNamespace;

// Calls interface (by its namespace) with the parameters in order; a cookie sends the session
// header with that Cookie text.
SoapReply CallSoap(int port, const std::string& interfaceNamespace, const std::string& operation,
                   const std::vector<std::pair<std::string, std::string>>& params = {},
                   std::optional<std::string> cookie = std::nullopt);

// The SID field of a login answer packet.
std::string SidOfLoginPacket(const std::string& packet);

}  // namespace radod::test
