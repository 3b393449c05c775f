// WSDL 1.1 documents generated from the operation tables.
#include "soap/wsdl_publisher.h"

#include "soap/envelope_writer.h"

namespace radod::soap {
namespace {

// Serves both as the WSDL targetNamespace and as the value bound to the tns prefix; every "tns:"
// reference below is built against this one constant, so the two always agree.
constexpr std::string_view kTargetNamespace = "http://tempuri.org/";
constexpr std::string_view kEncoding = "http://schemas.xmlsoap.org/soap/encoding/";

// Maps a parameter or result type to its XML Schema type. String, and any value outside the listed
// cases, falls through to "xs:string".
std::string_view WsdlType(SoapType type) {
  switch (type) {
    case SoapType::Int: return "xs:int";
    case SoapType::Boolean: return "xs:boolean";
    case SoapType::String: break;
  }
  return "xs:string";
}

// The soap:body element used for both the input and the output of every binding operation. Its
// namespace is the interface's own Namespace(), not kTargetNamespace.
std::string EncodedBody(const InterfaceContract& iface) {
  return "<soap:body use=\"encoded\" encodingStyle=\"" + std::string(kEncoding) +
         "\" namespace=\"" + iface.Namespace() + "\"/>";
}

// Text for a value placed inside a double-quoted attribute. After AppendXmlText, each double quote
// still present is replaced by &quot;, and the search resumes six characters later, just past the
// inserted entity. For example, a"b becomes a&quot;b and the next search starts at index 7.
std::string Escaped(std::string_view text) {
  std::string out;
  AppendXmlText(out, text);
  for (size_t pos = 0; (pos = out.find('"', pos)) != std::string::npos; pos += 6) out.replace(pos, 1, "&quot;");
  return out;
}

}  // namespace

// Builds the document in the order WSDL expects: the definitions header, the optional cookie
// types, the messages, the portType, the binding and the service. The reserve only sets the
// starting capacity; longer documents still grow as usual.
std::string WriteWsdl(const InterfaceContract& iface, std::string_view baseUrl) {
  const std::string& name = iface.name;
  std::string out;
  out.reserve(32768);
  out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  out += "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
         "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" name=\"" + name + "service\" "
         "targetNamespace=\"" + std::string(kTargetNamespace) + "\" "
         "xmlns:tns=\"" + std::string(kTargetNamespace) + "\" "
         "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
         "xmlns:soapenc=\"" + std::string(kEncoding) + "\" "
         "xmlns:mime=\"http://schemas.xmlsoap.org/wsdl/mime/\"";
  // The ns1 prefix is declared only under this flag. Every use of ns1 (the schema element, the
  // header message and the header in the binding) is guarded by the same flag, so no undeclared
  // prefix is ever written.
  if (iface.declaresCookieHeader) out += " xmlns:ns1=\"" + std::string(kCookieHeaderNamespace) + "\"";
  out += ">\n";

  if (iface.declaresCookieHeader) {
    out += "  <types>\n"
           "    <xs:schema targetNamespace=\"urn:UCookieSOAPHeader\" xmlns=\"urn:UCookieSOAPHeader\">\n"
           "      <xs:complexType name=\"TCookieSOAPHeader\">\n"
           "        <xs:sequence>\n"
           "          <xs:element name=\"Cookie\" type=\"xs:string\"/>\n"
           "        </xs:sequence>\n"
           "      </xs:complexType>\n"
           "      <xs:element name=\"TCookieSOAPHeader\" type=\"ns1:TCookieSOAPHeader\"/>\n"
           "    </xs:schema>\n"
           "  </types>\n";
  }

  // Messages are numbered by operation position, as overloads would need.
  for (size_t i = 0; i < iface.operations.size(); ++i) {
    const OperationContract& op = iface.operations[i];
    // The message name is the operation name plus its position. For example, the operation Login
    // at position 0 gives Login0Request and Login0Response, which stay unique even when two
    // operations share a name.
    const std::string stem = op.name + std::to_string(i);
    out += "  <message name=\"" + stem + "Request\">\n";
    for (const ParameterContract& p : op.parameters)
      out += "    <part name=\"" + p.name + "\" type=\"" + std::string(WsdlType(p.type)) + "\"/>\n";
    out += "  </message>\n";
    out += "  <message name=\"" + stem + "Response\">\n";
    // The response carries a "return" part only when the operation has a result. It then adds only
    // the parameters whose direction is InOut, while the request lists every parameter whatever
    // its direction.
    if (op.result) out += "    <part name=\"return\" type=\"" + std::string(WsdlType(*op.result)) + "\"/>\n";
    for (const ParameterContract& p : op.parameters)
      if (p.direction == Direction::InOut)
        out += "    <part name=\"" + p.name + "\" type=\"" + std::string(WsdlType(p.type)) + "\"/>\n";
    out += "  </message>\n";
  }
  if (iface.declaresCookieHeader)
    out += "  <message name=\"TCookieSOAPHeader\">\n"
           "    <part name=\"TCookieSOAPHeader\" element=\"ns1:TCookieSOAPHeader\"/>\n"
           "  </message>\n";

  out += "  <portType name=\"" + name + "\">\n";
  // Must walk the operations in the same order as the message loop. The stem is recomputed from
  // the same index, so each input and output reference names a message written above.
  for (size_t i = 0; i < iface.operations.size(); ++i) {
    const OperationContract& op = iface.operations[i];
    const std::string stem = op.name + std::to_string(i);
    out += "    <operation name=\"" + op.name + "\">\n"
           "      <input message=\"tns:" + stem + "Request\"/>\n"
           "      <output message=\"tns:" + stem + "Response\"/>\n"
           "    </operation>\n";
  }
  out += "  </portType>\n";

  out += "  <binding name=\"" + name + "binding\" type=\"tns:" + name + "\">\n"
         "    <soap:binding style=\"rpc\" transport=\"http://schemas.xmlsoap.org/soap/http\"/>\n";
  // The SOAP action of each operation comes from the interface. The cookie header is attached only
  // to the input, never to the output.
  for (const OperationContract& op : iface.operations) {
    out += "    <operation name=\"" + op.name + "\">\n"
           "      <soap:operation soapAction=\"" + iface.SoapAction(op.name) + "\" style=\"rpc\"/>\n"
           "      <input>\n        " + EncodedBody(iface) + "\n";
    if (iface.declaresCookieHeader)
      out += "        <soap:header use=\"literal\" message=\"tns:TCookieSOAPHeader\" "
             "part=\"TCookieSOAPHeader\"/>\n";
    out += "      </input>\n"
           "      <output>\n        " + EncodedBody(iface) + "\n      </output>\n"
           "    </operation>\n";
  }
  out += "  </binding>\n";

  out += "  <service name=\"" + name + "service\">\n"
         "    <port name=\"" + name + "Port\" binding=\"tns:" + name + "binding\">\n"
         "      <soap:address location=\"" + Escaped(baseUrl) + "soap/" + name + "\"/>\n"
         "    </port>\n"
         "  </service>\n"
         "</definitions>\n";
  return out;
}

// Writes one table row per interface returned by ServiceContracts(). Each row holds the name, the
// namespace, the operations separated by commas, and a link to baseUrl + "wsdl/" + name.
std::string WriteServiceListing(std::string_view baseUrl) {
  std::string out =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Web Service Listing</title></head>\n"
      "<body><h1>Registered port types</h1>\n<table border=\"1\">\n"
      "<tr><th>Port type</th><th>Namespace</th><th>Operations</th><th>WSDL</th></tr>\n";
  for (const InterfaceContract& iface : ServiceContracts()) {
    out += "<tr><td>" + iface.name + "</td><td>" + iface.Namespace() + "</td><td>";
    for (size_t i = 0; i < iface.operations.size(); ++i) {
      // A separator goes before every operation except the first, so A, B and C are listed as "A,
      // B, C".
      if (i) out += ", ";
      out += iface.operations[i].name;
    }
    out += "</td><td><a href=\"" + Escaped(baseUrl) + "wsdl/" + iface.name + "\">" + iface.name +
           " WSDL</a></td></tr>\n";
  }
  out += "</table></body></html>\n";
  return out;
}

}  // namespace radod::soap
