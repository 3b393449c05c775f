// Branch-office requests of the order benchmarks: a request packet of name=value pairs and a
// SOAP call of the branch service carrying the session cookie.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "datapacket/packet_builder.h"
#include "load_generator.h"

namespace radod::bench {

// Builds requests to the branch service. Packet turns name=value pairs into one data-packet row
// and escapes it for use as element text. Request wraps the parameters in an envelope whose header
// carries the session cookie, then frames it with SoapRequest under the action kNs#op.
inline const std::string kNs = "urn:UKIVPoslovalnicaIntf-IKIVPoslovalnica";

// Only four characters are replaced; for example, a<b&"c" becomes a&lt;b&amp;&quot;c&quot;, and
// apostrophes are left as they are.
inline std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text)
    out += c == '<'   ? "&lt;"
           : c == '>' ? "&gt;"
           : c == '&' ? "&amp;"
           : c == '"' ? "&quot;"
                      : std::string(1, c);
  return out;
}

inline std::string Packet(const std::vector<std::pair<std::string, std::string>>& values) {
  datapacket::StringList names, lines;
  for (const auto& [name, value] : values)
    names.push_back(name), lines.push_back(name + "=" + value);
  return Escape(datapacket::AppendRow(names, {}, "", "", lines));
}

inline std::string Request(const std::string& op, const std::string& params,
                           const std::string& sid) {
  const std::string envelope =
      "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
      "<SOAP-ENV:Header><h:TCookieSOAPHeader xmlns:h=\"urn:UCookieSOAPHeader\"><Cookie>SID=" +
      sid + "</Cookie></h:TCookieSOAPHeader></SOAP-ENV:Header><SOAP-ENV:Body><NS1:" + op +
      " xmlns:NS1=\"" + kNs + "\">" + params + "</NS1:" + op +
      "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return SoapRequest(kNs + "#" + op, envelope);
}

}  // namespace radod::bench
