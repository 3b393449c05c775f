// SOAP calls and answer reading for end-to-end tests.
#include "support/soap_client.h"

#include <pugixml.hpp>

#include "soap/xml_names.h"
#include "support/http_client.h"
#include "support/server_instance.h"

namespace radod::test {

const std::string kBranchNamespace = "urn:UKIVPoslovalnicaIntf-IKIVPoslovalnica";
const std::string kHeadOfficeNamespace = "urn:UKIVCentralaIntf-IKIVCentrala";

std::string SoapReply::Value(const std::string& element) const {
  pugi::xml_document doc;
  if (!doc.load_string(body.c_str())) return {};
  // find_node walks depth first, so the first match in document order wins. Comparing local names
  // ignores any namespace prefix, so soap:Fault and Fault both match faultstring's parent. A body
  // that fails to parse gives empty text.
  const pugi::xml_node found = doc.find_node([&](pugi::xml_node n) {
    return n.type() == pugi::node_element && soap::LocalName(n.name()) == element;
  });
  return found.child_value();
}

SoapReply CallSoap(int port, const std::string& interfaceNamespace, const std::string& operation,
                   const std::vector<std::pair<std::string, std::string>>& params,
                   std::optional<std::string> cookie) {
  // has_value alone decides whether the session header is written, so an empty cookie string still
  // sends the header.
  const std::string envelope =
      SoapEnvelope(interfaceNamespace, operation, params, cookie.value_or(""), cookie.has_value());
  const HttpResponse r = HttpRequest(port, "POST", "/soap", envelope,
                                     {{"Content-Type", "text/xml"},
                                      {"SOAPAction", "\"" + interfaceNamespace + "#" + operation + "\""}});
  return {r.status, r.body};
}

std::string SidOfLoginPacket(const std::string& packet) {
  const size_t pos = packet.find(" SID=\"");
  if (pos == std::string::npos) return {};
  // The offset 6 is the length of ` SID="`. For `X SID="ab12" Y`, pos is 1, the value starts at 7
  // and the closing quote is at 11, so the length is 11−1−6=4 and the result is "ab12". Without a
  // closing quote, the rest of the packet is returned.
  return packet.substr(pos + 6, packet.find('"', pos + 6) - pos - 6);
}

}  // namespace radod::test
