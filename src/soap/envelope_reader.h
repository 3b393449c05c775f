// Reads a SOAP 1.1 request envelope: the operation element of the Body, its parameter values
// by element name, and the Cookie of the session header.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace radod::soap {

struct RequestEnvelope {
  std::string operation;           // local name of the Body's first element
  std::string operationNamespace;  // its namespace
  std::map<std::string, std::string> arguments;  // parameter element name -> text
  std::optional<std::string> cookie;             // Cookie of TCookieSOAPHeader, when present
};

// Parses the envelope. Refuses documents with a DTD, anything that is not a SOAP 1.1
// envelope with a Body element, with RadodError ecMalformedEnvelope.
RequestEnvelope ReadEnvelope(std::string_view body);

}  // namespace radod::soap
