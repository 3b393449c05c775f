// Writes SOAP 1.1 response envelopes: the RPC response of an operation and the fault layout
// (faultactor, faultcode, faultstring, then the detail of the two typed exceptions).
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "soap/soap_call.h"

namespace radod::soap {

// The "<op>Response" element with "return" (functions) and every in/out parameter.
std::string WriteResponse(const SoapCall& call);

// A fault for any exception: typed detail for ESessionSecurityException and
// EPasswordExpiredException, "SOAP-ENV:Server" without detail for everything else.
std::string WriteFault(const std::exception& error);

// Escapes text for element content; carriage returns travel as character references so
// that line ends reach the client exactly as sent.
void AppendXmlText(std::string& out, std::string_view text);

}  // namespace radod::soap
