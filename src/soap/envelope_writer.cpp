// Response and fault envelopes, written as text: the layout is fixed to the letter.
#include "soap/envelope_writer.h"

#include "common/errors.h"

namespace radod::soap {
namespace {

constexpr std::string_view kEnvelopeOpen =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">";
constexpr std::string_view kEnvelopeClose = "</SOAP-ENV:Envelope>";

// For example, name "return", type Int and value "5" give <return xsi:type="xsd:int">5</return>.
void AppendValue(std::string& out, std::string_view name, SoapType type, std::string_view value) {
  out += '<';
  out += name;
  out += " xsi:type=\"";
  out += XsdTypeName(type);
  out += "\">";
  AppendXmlText(out, value);
  out += "</";
  out += name;
  out += '>';
}

}  // namespace

void AppendXmlText(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      // Quotes are not escaped, which is enough here because this text goes only into element
      // content.
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // A raw CR in content would be normalised away by the client's XML parser, so it travels as
      // a character reference.
      case '\r': out += "&#13;"; break;
      case '\n':
      case '\t': out += c; break;
      default:
        // Other control characters cannot be represented in XML 1.0 at all.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
}

std::string WriteResponse(const SoapCall& call) {
  const OperationContract& op = call.Operation();
  std::string out;
  // The reserve covers the fixed markup plus the result, so most responses need no reallocation.
  out.reserve(512 + call.Result().size());
  out += kEnvelopeOpen;
  out += "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
  // For GetVersion on IKIVPoslovalnica this gives <NS1:GetVersionResponse
  // xmlns:NS1="urn:UKIVPoslovalnicaIntf-IKIVPoslovalnica">.
  out += "<NS1:" + op.name + "Response xmlns:NS1=\"" + call.Interface().Namespace() + "\">";
  // "return" comes first and only for functions, then each InOut parameter in declaration order;
  // In parameters are never echoed back.
  if (op.result) AppendValue(out, "return", *op.result, call.Result());
  for (const ParameterContract& p : op.parameters) {
    if (p.direction != Direction::InOut) continue;
    AppendValue(out, p.name, p.type, call.String(p.name));
  }
  out += "</NS1:" + op.name + "Response>";
  out += "</SOAP-ENV:Body>";
  out += kEnvelopeClose;
  return out;
}

std::string WriteFault(const std::exception& error) {
  // An exception of neither type gets faultcode SOAP-ENV:Server and no detail element.
  const auto* security = dynamic_cast<const ESessionSecurityException*>(&error);
  const auto* expired = dynamic_cast<const EPasswordExpiredException*>(&error);
  std::string out;
  out += kEnvelopeOpen;
  out += "<SOAP-ENV:Body><SOAP-ENV:Fault><faultactor></faultactor>";
  // The two typed exceptions are written with the faultcode text "SOAP-ENV:" exactly as shown.
  out += (security || expired) ? "<faultcode>SOAP-ENV:</faultcode>" : "<faultcode>SOAP-ENV:Server</faultcode>";
  out += "<faultstring>";
  // The message is escaped like any other element content.
  AppendXmlText(out, error.what());
  out += "</faultstring>";
  // The session-security detail is an empty typed element. The password-expired detail carries SID
  // and USR as string values.
  if (security) {
    out += "<detail><NS1:ESessionSecurityException xmlns:NS1=\"urn:UESessionSecurityException\" "
           "xsi:type=\"NS1:ESessionSecurityException\"></NS1:ESessionSecurityException></detail>";
  } else if (expired) {
    out += "<detail><NS1:EPasswordExpiredException xmlns:NS1=\"urn:UEPasswordExpiredException\" "
           "xsi:type=\"NS1:EPasswordExpiredException\">";
    AppendValue(out, "SID", SoapType::String, expired->SID());
    AppendValue(out, "USR", SoapType::String, expired->USR());
    out += "</NS1:EPasswordExpiredException></detail>";
  }
  out += "</SOAP-ENV:Fault></SOAP-ENV:Body>";
  out += kEnvelopeClose;
  return out;
}

}  // namespace radod::soap
