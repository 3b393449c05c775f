// SOAP request decoding with pugixml. pugixml never expands entities other than the XML
// built-ins and character references; a DOCTYPE is refused outright, so neither external
// entities nor entity bombs can reach the server.
#include "soap/envelope_reader.h"

#include <pugixml.hpp>

#include "common/errors.h"
#include "soap/xml_names.h"

namespace radod::soap {
namespace {

// Only the SOAP 1.1 envelope namespace is accepted, so envelopes in any other namespace fail the
// checks below.
constexpr std::string_view kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";

[[noreturn]] void Malformed(std::string_view why) { throw RadodError(ec::MalformedEnvelope, {why}); }

// The xsi:nil spellings taken as true: "true" or "1".
bool IsTrue(std::string_view v) { return v == "true" || v == "1"; }

// A SOAP-encoded value may be a reference (href="#id") to an element elsewhere in the message.
pugi::xml_node Dereference(pugi::xml_node value, pugi::xml_node envelope) {
  // An element without href is its own value.
  const pugi::xml_attribute href = value.attribute("href");
  if (!href) return value;
  const std::string_view target = href.value();
  // An href that is only "#", or that does not start with '#', is not followed, and the element is
  // used as it is.
  if (target.size() < 2 || target.front() != '#') return value;
  const std::string id(target.substr(1));
  // The whole envelope is searched for an element whose id equals the text after '#': href="#1"
  // finds the element with id="1". The first such element in document order wins, and when none
  // exists the referring element itself is used.
  const pugi::xml_node found = envelope.find_node([&](pugi::xml_node n) {
    return n.type() == pugi::node_element && id == n.attribute("id").value();
  });
  return found ? found : value;
}

std::string TextOf(pugi::xml_node value) {
  // A nil value gives the same empty string as an empty element, so callers cannot tell the two
  // apart.
  if (IsTrue(AttributeByLocalName(value, "nil").value())) return {};
  std::string text;
  // Only the direct text and CDATA children are joined, so the text of nested elements is ignored.
  for (pugi::xml_node child : value.children())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  return text;
}

}  // namespace

RequestEnvelope ReadEnvelope(std::string_view body) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(body.data(), body.size(), pugi::parse_default | pugi::parse_doctype);
  if (!parsed) Malformed(parsed.description());
  for (pugi::xml_node top : doc.children())
    if (top.type() == pugi::node_doctype) Malformed("DTD not allowed");

  const pugi::xml_node envelope = doc.document_element();
  if (LocalName(envelope.name()) != "Envelope" || NamespaceOf(envelope) != kEnvelopeNamespace)
    Malformed("no SOAP envelope");
  const pugi::xml_node bodyNode = ChildByLocalName(envelope, "Body");
  if (!bodyNode || NamespaceOf(bodyNode) != kEnvelopeNamespace) Malformed("no SOAP body");
  // The first element child of Body is the call, and any later element siblings are ignored.
  const pugi::xml_node call = bodyNode.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
  if (!call) Malformed("empty SOAP body");

  RequestEnvelope request;
  request.operation = std::string(LocalName(call.name()));
  request.operationNamespace = std::string(NamespaceOf(call));
  for (pugi::xml_node param : call.children()) {
    if (param.type() != pugi::node_element) continue;
    // Parameters are keyed by local name. try_emplace keeps the first value when a name repeats.
    request.arguments.try_emplace(std::string(LocalName(param.name())),
                                  TextOf(Dereference(param, envelope)));
  }

  // Only the first TCookieSOAPHeader in the right namespace is read. A header without a Cookie
  // child sets cookie to an empty string rather than leaving it empty, so cookie reports whether
  // the header was present at all.
  if (const pugi::xml_node header = ChildByLocalName(envelope, "Header")) {
    for (pugi::xml_node entry : header.children()) {
      if (entry.type() != pugi::node_element || LocalName(entry.name()) != "TCookieSOAPHeader" ||
          NamespaceOf(entry) != "urn:UCookieSOAPHeader")
        continue;
      const pugi::xml_node target = Dereference(entry, envelope);
      const pugi::xml_node cookie = ChildByLocalName(target, "Cookie");
      request.cookie = cookie ? TextOf(Dereference(cookie, envelope)) : std::string();
      break;
    }
  }
  return request;
}

}  // namespace radod::soap
