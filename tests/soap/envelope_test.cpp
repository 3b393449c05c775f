// Decoding of request envelopes and encoding of responses and faults.
#include <gtest/gtest.h>

#include "common/errors.h"
#include "soap/envelope_reader.h"
#include "soap/envelope_writer.h"
#include "soap/soap_dispatcher.h"

namespace radod::soap {
namespace {

// Tests the SOAP layer without a database. ReadEnvelope turns a request body into the operation,
// its namespace, named string arguments and an optional cookie taken from TCookieSOAPHeader.
// WriteFault and AppendXmlText produce response text. SoapDispatcher finds a registered handler
// from the SOAPAction, the path or the operation namespace, passes it the arguments and wraps its
// result, out parameters or error into an answer with a status. kBranchNs is the namespace of the
// IKIVPoslovalnica interface; joined with # and an operation name it forms a SOAPAction.
constexpr const char* kBranchNs = "urn:UKIVPoslovalnicaIntf-IKIVPoslovalnica";

// Places the optional header before the body and declares the SOAP, xsi and xsd prefixes the cases
// use.
std::string Envelope(const std::string& inner, const std::string& header = "") {
  return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/1999/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/1999/XMLSchema\">" +
         header + "<e:Body>" + inner + "</e:Body></e:Envelope>";
}

TEST(EnvelopeReader, DecodesParametersByElementNameWithOrWithoutTypes) {
  // Arguments are keyed by element name alone: the xsi:type is ignored, entities and CDATA are
  // decoded, and xsi:nil gives an empty string.
  const RequestEnvelope r = ReadEnvelope(Envelope(
      "<m:Login xmlns:m=\"urn:x\"><AUsername xsi:type=\"xsd:string\">ana</AUsername>"
      "<APassword>p&amp;&lt;w</APassword><ASID xsi:nil=\"true\"/><Other><![CDATA[a<b]]></Other></m:Login>"));
  EXPECT_EQ(r.operation, "Login");
  EXPECT_EQ(r.operationNamespace, "urn:x");
  EXPECT_EQ(r.arguments.at("AUsername"), "ana");
  EXPECT_EQ(r.arguments.at("APassword"), "p&<w");
  EXPECT_EQ(r.arguments.at("ASID"), "");
  EXPECT_EQ(r.arguments.at("Other"), "a<b");
  // Without a header there is no cookie at all, not an empty one.
  EXPECT_FALSE(r.cookie.has_value());
}

TEST(EnvelopeReader, FollowsMultiReferenceValuesAndReadsTheCookieHeader) {
  // A holds only an href, which the reader resolves to the element with id 1 placed after the
  // operation.
  const RequestEnvelope r = ReadEnvelope(Envelope(
      "<m:GetVersion xmlns:m=\"urn:x\"><A href=\"#1\"/></m:GetVersion><v id=\"1\">shared</v>",
      "<e:Header><h:TCookieSOAPHeader xmlns:h=\"urn:UCookieSOAPHeader\"><Cookie>X=1\r\nSID=abc</Cookie>"
      "</h:TCookieSOAPHeader></e:Header>"));
  EXPECT_EQ(r.arguments.at("A"), "shared");
  ASSERT_TRUE(r.cookie.has_value());
  EXPECT_EQ(*r.cookie, "X=1\nSID=abc");  // XML line-end normalisation
}

TEST(EnvelopeReader, IgnoresAHeaderOfAnotherNamespace) {
  const RequestEnvelope r = ReadEnvelope(Envelope(
      "<m:GetVersion xmlns:m=\"urn:x\"/>",
      "<e:Header><h:TCookieSOAPHeader xmlns:h=\"urn:other\"><Cookie>SID=abc</Cookie></h:TCookieSOAPHeader></e:Header>"));
  // The header is matched by its namespace as well as by its element name.
  EXPECT_FALSE(r.cookie.has_value());
}

TEST(EnvelopeReader, RefusesWhatIsNotASoapEnvelope) {
  for (const std::string bad : {
           std::string("not xml"),
           std::string("<Envelope><Body><x/></Body></Envelope>"),  // no SOAP namespace
           Envelope(""),                                           // empty body
           "<!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + Envelope("<m:A xmlns:m=\"u\">&x;</m:A>"),
           std::string("<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"),
       }) {
    try {
      ReadEnvelope(bad);
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const RadodError& e) {
      // Every refusal reports the same error name, whatever the cause.
      EXPECT_EQ(e.Name(), "ecMalformedEnvelope");
    }
  }
}

TEST(EnvelopeWriter, WritesTheFaultLayoutOfPlainAndTypedErrors) {
  // A plain RadodError gives the fault code SOAP-ENV:Server and no detail element.
  const std::string plain = WriteFault(RadodError(ec::InternalError));
  EXPECT_NE(plain.find("<SOAP-ENV:Fault><faultactor></faultactor><faultcode>SOAP-ENV:Server</faultcode>"
                       "<faultstring>INTERNAL ERROR !</faultstring></SOAP-ENV:Fault>"),
            std::string::npos)
      << plain;

  // A session security exception gives an empty code after SOAP-ENV: and a detail element named
  // and typed after the exception.
  const std::string security = WriteFault(ESessionSecurityException("ecX", "Potrebna je ponovna prijava !"));
  EXPECT_NE(security.find("<faultactor></faultactor><faultcode>SOAP-ENV:</faultcode>"
                          "<faultstring>Potrebna je ponovna prijava !</faultstring><detail>"
                          "<NS1:ESessionSecurityException xmlns:NS1=\"urn:UESessionSecurityException\" "
                          "xsi:type=\"NS1:ESessionSecurityException\"></NS1:ESessionSecurityException></detail>"),
            std::string::npos)
      << security;

  // An expired password carries SID and USR as typed string children of its detail.
  const std::string expired = WriteFault(EPasswordExpiredException(ec::InternalError, "S1D", "ANA"));
  EXPECT_NE(expired.find("<detail><NS1:EPasswordExpiredException xmlns:NS1=\"urn:UEPasswordExpiredException\" "
                         "xsi:type=\"NS1:EPasswordExpiredException\"><SID xsi:type=\"xsd:string\">S1D</SID>"
                         "<USR xsi:type=\"xsd:string\">ANA</USR></NS1:EPasswordExpiredException></detail>"),
            std::string::npos)
      << expired;
}

TEST(EnvelopeWriter, KeepsCarriageReturnsAndEscapesMarkup) {
  std::string out;
  // CR becomes a numeric character reference so it survives XML line-end normalisation, LF stays
  // as it is, and the control character 0x01 is dropped.
  AppendXmlText(out, "a<b>&c\r\nd\x01");
  EXPECT_EQ(out, "a&lt;b&gt;&amp;c&#13;\nd");
}

class DispatcherTest : public ::testing::Test {
 protected:
  // A new dispatcher over the shared registry for each call, with the path fixed at /soap.
  SoapAnswer Call(const std::string& action, const std::string& body) {
    return SoapDispatcher(registry).Dispatch(action, "/soap", body);
  }
  ServiceRegistry registry;
};

TEST_F(DispatcherTest, PassesParametersByExactNameAndEchoesInOutParameters) {
  // The handler asks for AXMLDPREQUEST, which the request below never sends under that exact name,
  // so it gets an empty string.
  registry.Register("IKIVPoslovalnica", "GetOrderAccount", [](SoapCall& call) {
    call.SetResult("[" + call.String("AXMLDPREQUEST") + "]");
  });
  registry.Register("IKIVPoslovalnica", "GetOrders", [](SoapCall& call) {
    call.SetResult(call.String("AXMLDPRequest"));
    call.SetOut("AXMLMPDPResponse", "out");
  });
  // The parameter name is case-sensitive: AXMLDPRequest does not fill AXMLDPREQUEST.
  SoapAnswer a = Call(std::string(kBranchNs) + "#GetOrderAccount",
                      Envelope("<m:GetOrderAccount xmlns:m=\"u\"><AXMLDPRequest>x</AXMLDPRequest>"
                               "<AXMLMPDPRESPONSE>back</AXMLMPDPRESPONSE></m:GetOrderAccount>"));
  // A parameter the handler does not set is echoed back as sent, so AXMLMPDPRESPONSE returns back.
  EXPECT_EQ(a.status, 200);
  EXPECT_NE(a.body.find("<NS1:GetOrderAccountResponse xmlns:NS1=\"urn:UKIVPoslovalnicaIntf-IKIVPoslovalnica\">"
                        "<return xsi:type=\"xsd:string\">[]</return>"
                        "<AXMLMPDPRESPONSE xsi:type=\"xsd:string\">back</AXMLMPDPRESPONSE>"
                        "</NS1:GetOrderAccountResponse>"),
            std::string::npos)
      << a.body;
  // A SOAPAction in double quotes is accepted too.
  a = Call(std::string("\"") + kBranchNs + "#GetOrders\"",
           Envelope("<m:GetOrders xmlns:m=\"u\"><AXMLDPRequest>in</AXMLDPRequest></m:GetOrders>"));
  // A value set with SetOut is written after the result.
  EXPECT_NE(a.body.find("<return xsi:type=\"xsd:string\">in</return>"
                        "<AXMLMPDPResponse xsi:type=\"xsd:string\">out</AXMLMPDPResponse>"),
            std::string::npos)
      << a.body;
}

TEST_F(DispatcherTest, DecodesIntAndBooleanAndFaultsOnBadValues) {
  registry.Register("IKIVPoslovalnica", "GetAmundi",
                    [](SoapCall& call) { call.SetResult(call.Int("ASfVp") == 42); });
  const std::string action = std::string(kBranchNs) + "#GetAmundi";
  // Surrounding spaces are tolerated, and a boolean result is written as true.
  SoapAnswer a = Call(action, Envelope("<m:GetAmundi xmlns:m=\"u\"><ASfVp xsi:type=\"xsd:int\"> 42 </ASfVp></m:GetAmundi>"));
  EXPECT_NE(a.body.find("<return xsi:type=\"xsd:boolean\">true</return>"), std::string::npos) << a.body;
  // A malformed integer gives status 500 with a message naming the value.
  a = Call(action, Envelope("<m:GetAmundi xmlns:m=\"u\"><ASfVp>4x2</ASfVp></m:GetAmundi>"));
  EXPECT_EQ(a.status, 500);
  EXPECT_NE(a.body.find("'4x2' is not a valid integer value"), std::string::npos);
  // A value beyond the integer range also gives 500.
  a = Call(action, Envelope("<m:GetAmundi xmlns:m=\"u\"><ASfVp>99999999999</ASfVp></m:GetAmundi>"));
  EXPECT_EQ(a.status, 500);
}

TEST_F(DispatcherTest, TurnsOperationErrorsIntoFaultsAndUnbuiltOperationsIntoNotImplemented) {
  // An exception thrown by a handler becomes a fault with status 500.
  registry.Register("IKIVCentrala", "Logout", [](SoapCall&) { throw ESessionSecurityException("ecX", "odjava"); });
  SoapAnswer a = Call("urn:UKIVCentralaIntf-IKIVCentrala#Logout", Envelope("<m:Logout xmlns:m=\"u\"/>"));
  EXPECT_EQ(a.status, 500);
  EXPECT_NE(a.body.find("<faultcode>SOAP-ENV:</faultcode><faultstring>odjava</faultstring>"), std::string::npos);
  // Login is not registered, so the answer names interface and operation and says it is not
  // implemented.
  a = Call("urn:UKIVCentralaIntf-IKIVCentrala#Login", Envelope("<m:Login xmlns:m=\"u\"/>"));
  EXPECT_NE(a.body.find("IKIVCentrala.Login"), std::string::npos);
  EXPECT_NE(a.body.find("not implemented"), std::string::npos);
}

TEST_F(DispatcherTest, FindsTheInterfaceByPathOrOperationNamespaceWithoutSoapAction) {
  registry.Register("IVAREduzur", "PrepareResponse", [](SoapCall& call) { call.SetResult(call.String("ARequest")); });
  const std::string body = Envelope("<m:PrepareResponse xmlns:m=\"urn:UVAREduzurIntf-IVAREduzur\"><ARequest>r</ARequest></m:PrepareResponse>");
  // With no SOAPAction the interface comes from the last path segment, or else from the operation
  // namespace; a query string or an empty quoted SOAPAction changes nothing.
  EXPECT_EQ(SoapDispatcher(registry).Dispatch("", "/soap/IVAREduzur", body).status, 200);
  EXPECT_EQ(SoapDispatcher(registry).Dispatch("", "/soap", body).status, 200);
  EXPECT_EQ(SoapDispatcher(registry).Dispatch("\"\"", "/soap/IVAREduzur?x=1", body).status, 200);
}

}  // namespace
}  // namespace radod::soap
