// End-to-end checks of the running server: listing, WSDL, GetVersion, faults, the error log,
// limits, the single-instance rule and refused start-ups.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <regex>
#include <thread>

#include "build_version.h"
#include "support/http_client.h"
#include "support/server_instance.h"

namespace radod::test {
namespace {

// A SOAPAction is one of these namespaces, then "#", then the operation name, as the WSDL test
// checks.
const std::string kBranchNs = "urn:UKIVPoslovalnicaIntf-IKIVPoslovalnica";
const std::string kHeadOfficeNs = "urn:UKIVCentralaIntf-IKIVCentrala";

// Sends the action in quotes to the plain /soap path by default, so only the action selects the
// interface.
HttpResponse Soap(int port, const std::string& action, const std::string& envelope,
                  const std::string& path = "/soap") {
  return HttpRequest(port, "POST", path, envelope,
                     {{"Content-Type", "text/xml"}, {"SOAPAction", "\"" + action + "\""}});
}

// Returns the text of the first faultstring element, or an empty string when the body has none.
std::string FaultString(const std::string& body) {
  std::smatch m;
  std::regex_search(body, m, std::regex("<faultstring>([^<]*)</faultstring>"));
  return m.size() > 1 ? m[1].str() : "";
}

class RunningServer : public ::testing::Test {
 protected:
  void SetUp() override { server.Start(); }
  ServerInstance server{{"DEBUGLOG=D"}};
};

// Any GET path that is not a WSDL name, /wsdl itself included, returns the service listing with
// links to all three WSDLs.
TEST_F(RunningServer, ServesTheListingOnRootAndUnknownPathsForGetPostAndHead) {
  for (const char* path : {"/", "/anything/else", "/wsdl"}) {
    const HttpResponse r = HttpRequest(server.Port(), "GET", path);
    EXPECT_EQ(r.status, 200) << path;
    for (const char* name : {"IKIVPoslovalnica", "IKIVCentrala", "IVAREduzur"})
      EXPECT_NE(r.body.find(std::string("wsdl/") + name), std::string::npos) << path;
  }
  // HEAD returns the listing's headers with a positive length but no body.
  const HttpResponse head = HttpRequest(server.Port(), "HEAD", "/");
  EXPECT_EQ(head.status, 200);
  EXPECT_TRUE(head.body.empty());
  EXPECT_GT(std::stoi(head.headers.at("content-length")), 0);
  // A POST to the root also gets the listing. Only other methods, such as DELETE, get 501.
  EXPECT_EQ(HttpRequest(server.Port(), "POST", "/", "x").status, 200);
  EXPECT_EQ(HttpRequest(server.Port(), "DELETE", "/").status, 501);
}

TEST_F(RunningServer, PublishesTheWsdlOfEachInterface) {
  struct Case {
    std::string name, ns;
    size_t operations;
    bool cookieHeader;
  };
  // Expected operation counts per interface. Only the branch interface declares the cookie SOAP
  // header on its inputs.
  for (const Case& c : {Case{"IKIVPoslovalnica", kBranchNs, 45, true},
                        Case{"IKIVCentrala", kHeadOfficeNs, 18, false},
                        Case{"IVAREduzur", "urn:UVAREduzurIntf-IVAREduzur", 1, false}}) {
    const HttpResponse r = HttpRequest(server.Port(), "GET", "/wsdl/" + c.name);
    ASSERT_EQ(r.status, 200) << c.name;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(r.body.c_str())) << c.name;
    const auto binding = doc.child("definitions").child("binding");
    // Every binding is rpc style with encoded bodies, and each soapAction equals
    // namespace#operation.
    EXPECT_STREQ(binding.child("soap:binding").attribute("style").value(), "rpc");
    size_t count = 0;
    for (auto op : binding.children("operation")) {
      ++count;
      EXPECT_EQ(op.child("soap:operation").attribute("soapAction").value(),
                c.ns + "#" + op.attribute("name").value());
      EXPECT_STREQ(op.child("input").child("soap:body").attribute("use").value(), "encoded");
      EXPECT_EQ(op.child("input").child("soap:body").attribute("namespace").value(), c.ns);
      EXPECT_EQ(static_cast<bool>(op.child("input").child("soap:header")), c.cookieHeader);
    }
    EXPECT_EQ(count, c.operations) << c.name;
    const std::string address =
        doc.child("definitions").child("service").child("port").child("soap:address").attribute("location").value();
    // The advertised address is the loopback host with the server's actual port and the
    // per-interface path.
    EXPECT_EQ(address, "http://127.0.0.1:" + std::to_string(server.Port()) + "/soap/" + c.name);
  }
  const HttpResponse branch = HttpRequest(server.Port(), "GET", "/wsdl/IKIVPoslovalnica");
  // Spot checks of part types in the branch WSDL, plus the namespace of the cookie header.
  for (const char* part : {"<part name=\"AXMLDPREQUEST\" type=\"xs:string\"/>",
                           "<part name=\"OnlyByStat_0\" type=\"xs:boolean\"/>",
                           "<part name=\"ASfVp\" type=\"xs:int\"/>", "urn:UCookieSOAPHeader"})
    EXPECT_NE(branch.body.find(part), std::string::npos) << part;
}

TEST_F(RunningServer, AnswersGetVersionBySoapActionOrByPath) {
  const std::string envelope = SoapEnvelope(kBranchNs, "GetVersion");
  // The version returned must equal RADOD_FILE_VERSION, which itself must be four dot-separated
  // numbers.
  const HttpResponse byAction = Soap(server.Port(), kBranchNs + "#GetVersion", envelope);
  EXPECT_EQ(byAction.status, 200);
  EXPECT_NE(byAction.body.find("<return xsi:type=\"xsd:string\">" RADOD_FILE_VERSION "</return>"),
            std::string::npos)
      << byAction.body;
  EXPECT_TRUE(std::regex_match(RADOD_FILE_VERSION, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+")));
  // With no SOAPAction, the path /soap/<interface> selects the interface.
  const HttpResponse byPath =
      HttpRequest(server.Port(), "POST", "/soap/IKIVPoslovalnica", envelope, {{"Content-Type", "text/xml"}});
  EXPECT_EQ(byPath.status, 200);
  EXPECT_NE(byPath.body.find("GetVersionResponse"), std::string::npos);
}

TEST_F(RunningServer, AnswersUnknownInterfacesOperationsAndUnbuiltOperationsWithFaults) {
  // An unknown action namespace gives a Server fault naming the action. The double space in the
  // expected text must match exactly.
  const HttpResponse unknownAction =
      Soap(server.Port(), "urn:nobody#GetVersion", SoapEnvelope(kBranchNs, "GetVersion"));
  EXPECT_EQ(unknownAction.status, 500);
  EXPECT_EQ(FaultString(unknownAction.body), "No interface  registered for soap action 'urn:nobody#GetVersion'");
  EXPECT_NE(unknownAction.body.find("<faultcode>SOAP-ENV:Server</faultcode>"), std::string::npos);

  const HttpResponse unknownOp = Soap(server.Port(), kBranchNs + "#Nothing", SoapEnvelope(kBranchNs, "Nothing"));
  EXPECT_EQ(unknownOp.status, 500);
  EXPECT_NE(FaultString(unknownOp.body).find("Nothing"), std::string::npos);

  // A session-checked operation without the cookie header is refused before anything else.
  const HttpResponse noSession = Soap(server.Port(), kHeadOfficeNs + "#GetOrders",
                                      SoapEnvelope(kHeadOfficeNs, "GetOrders", {{"AXMLDPRequest", ""}}));
  EXPECT_EQ(noSession.status, 500);
  EXPECT_EQ(FaultString(noSession.body), "Potrebna je ponovna prijava !");
  EXPECT_NE(noSession.body.find("<faultcode>SOAP-ENV:</faultcode>"), std::string::npos);
  EXPECT_NE(noSession.body.find("<detail><NS1:ESessionSecurityException xmlns:NS1=\"urn:UESessionSecurityException\""),
            std::string::npos);
  for (const auto& entry : std::filesystem::directory_iterator(server.Folder()))  // faults are not web errors
    EXPECT_NE(entry.path().filename().string().rfind("radod_log_", 0), 0u);
}

// The body is not well-formed, so the request is logged with its body. The password value must
// appear there as five asterisks while the user name stays readable.
TEST_F(RunningServer, LogsMalformedRequestsWithThePasswordMasked) {
  const std::string body = "<SOAP-ENV:Envelope><Login><AUsername>ana</AUsername>"
                           "<APassword xsi:type=\"xsd:string\">Secret#42</APassword></Login>";
  const HttpResponse r = Soap(server.Port(), kBranchNs + "#Login", body);
  EXPECT_EQ(r.status, 500);
  EXPECT_FALSE(FaultString(r.body).empty());
  std::string log;
  // Log names carry a date, so every file starting radod_log_ is read and joined.
  for (const auto& entry : std::filesystem::directory_iterator(server.Folder()))
    if (entry.path().filename().string().rfind("radod_log_", 0) == 0)
      log += server.ReadFile(entry.path().filename().string());
  EXPECT_EQ(log.find("Secret#42"), std::string::npos);
  EXPECT_NE(log.find("TWSWBBridge.DoCommandGet RequestInfo:"), std::string::npos) << log;
  EXPECT_NE(log.find("<APassword xsi:type=\"xsd:string\">*****</APassword>"), std::string::npos) << log;
  EXPECT_NE(log.find("<AUsername>ana</AUsername>"), std::string::npos);
}

TEST_F(RunningServer, RefusesDtdsAndOversizedBodiesAndKeepsServing) {
  // A DTD with nested entity definitions. It is refused with a fault rather than expanded.
  const std::string bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
      "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
      "<GetVersion>&lol2;</GetVersion></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  EXPECT_EQ(Soap(server.Port(), kBranchNs + "#GetVersion", bomb).status, 500);

  // The header announces a 100 MB body but only one byte follows. The 413 is therefore decided
  // from the header alone.
  const std::string tooLarge = "POST /soap HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n<";
  EXPECT_NE(RawExchange(server.Port(), tooLarge).find(" 413 "), std::string::npos);
  // A request line that is not HTTP gets 400.
  EXPECT_NE(RawExchange(server.Port(), "NOT HTTP AT ALL\r\n\r\n").find(" 400 "), std::string::npos);

  // After these refusals the same server still answers normally.
  EXPECT_EQ(Soap(server.Port(), kBranchNs + "#GetVersion", SoapEnvelope(kBranchNs, "GetVersion")).status, 200);
}

// 16 threads each make 10 calls, 160 in all, and every one must succeed. GetVersion needs no
// session.
TEST_F(RunningServer, ServesCallsInParallel) {
  std::vector<std::thread> clients;
  std::atomic<int> ok{0};
  for (int i = 0; i < 16; ++i)
    clients.emplace_back([&] {
      for (int k = 0; k < 10; ++k)
        if (Soap(server.Port(), kBranchNs + "#GetVersion", SoapEnvelope(kBranchNs, "GetVersion")).status == 200) ++ok;
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(ok.load(), 160);
}

// Stop must report exit code 0.
TEST_F(RunningServer, EndsCleanlyOnSigterm) { EXPECT_EQ(server.Stop(), 0); }

// RunToExit starts a second process with the same instance name. It must exit non-zero with the
// message on stderr while the first goes on answering.
TEST(SingleInstance, ASecondProcessOfTheSameInstanceEndsAndTheFirstKeepsServing) {
  ServerInstance first;
  first.Start();
  const ProcessResult second = first.RunToExit();
  EXPECT_NE(second.exitCode, 0);
  EXPECT_EQ(second.err, first.InstanceName() + " že teče v ozadju !\n");
  EXPECT_EQ(Soap(first.Port(), kBranchNs + "#GetVersion", SoapEnvelope(kBranchNs, "GetVersion")).status, 200);

  ServerInstance other;  // another instance name runs beside it
  other.Start();
  // The other instance listens on its own port.
  EXPECT_NE(other.Port(), first.Port());
  EXPECT_EQ(HttpRequest(other.Port(), "GET", "/").status, 200);
}

TEST(StartUp, IsRefusedWithoutAValidPort) {
  // A missing ASPORT line, an empty value, a non-numeric value and a value above 65535 each stop
  // start-up before listening begins.
  for (const char* boot : {"", "ASPORT=", "ASPORT=80x", "ASPORT=70000"}) {
    ServerInstance server({std::string(boot).empty() ? "ASPORT" : boot});
    // The boot file is written by hand so the port line is exactly the case under test. The ""
    // case leaves an empty line and no ASPORT at all.
    server.WriteFile("radod.boot", std::string("[RADOD]\n") + boot + "\nInstanceName=" + server.InstanceName() + "\n");
    const ProcessResult r = server.RunToExit();
    EXPECT_NE(r.exitCode, 0) << boot;
    EXPECT_NE(r.err.find("is not a valid"), std::string::npos) << boot << ": " << r.err;
    EXPECT_EQ(r.out.find("listening"), std::string::npos) << boot;
  }
}

TEST(StartUp, IsRefusedWithoutDatabaseCredentialsAndLogsWhy) {
  ServerInstance server;
  // Removing KIV.INI leaves no database user name. The empty marker file turns on the startup log,
  // so the reason is written there as well.
  std::filesystem::remove(server.Folder() / "KIV.INI");
  server.WriteFile("radod_startup_log", "");
  const ProcessResult r = server.RunToExit();
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.err, "Manjka Database username.\n");
  EXPECT_EQ(r.out.find("listening"), std::string::npos);
  std::string log;
  for (const auto& entry : std::filesystem::directory_iterator(server.Folder()))
    if (entry.path().filename().string().rfind("radod_startup_2", 0) == 0)
      log = server.ReadFile(entry.path().filename().string());
  EXPECT_NE(log.find(": Manjka Database username.\n"), std::string::npos) << log;
}

// Without the marker file no startup log appears. With it, two starts append to the same file, one
// Startup line each.
TEST(StartUp, KeepsTheStartupLogOnlyWithTheMarkerFileAndAppendsPerStart) {
  ServerInstance server;
  server.Start();
  server.Stop();
  bool anyLog = false;
  for (const auto& entry : std::filesystem::directory_iterator(server.Folder()))
    anyLog |= entry.path().filename().string().rfind("radod_startup_", 0) == 0;
  EXPECT_FALSE(anyLog);

  server.WriteFile("radod_startup_log", "");
  server.Start();
  server.Stop();
  server.Start();
  server.Stop();
  std::string log;
  for (const auto& entry : std::filesystem::directory_iterator(server.Folder()))
    if (entry.path().filename().string().rfind("radod_startup_2", 0) == 0)
      log = server.ReadFile(entry.path().filename().string());
  size_t starts = 0;
  // Counts the occurrences by searching again from one past each hit.
  for (size_t pos = log.find(": Startup\n"); pos != std::string::npos; pos = log.find(": Startup\n", pos + 1)) ++starts;
  EXPECT_EQ(starts, 2u) << log;
  for (const char* line : {": OpenSCManager\n", ": IsService = False, Installing = False\n", ": CreateMutex\n",
                           ": CreateMutext OK\n", ": Normal\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  // The log ends with an empty line.
  EXPECT_TRUE(log.ends_with("\n\n")) << log;
}

// RADOD_SYSTEMD_DIR sends the unit file into the test folder instead of a system location.
TEST(ServiceMode, InstallAndUninstallWriteAndRemoveTheUnit) {
  ServerInstance server;
  const std::string unitDir = (server.Folder() / "units").string();
  std::filesystem::create_directories(unitDir);
  const std::map<std::string, std::string> env{{"RADOD_SYSTEMD_DIR", unitDir}};
  const auto unit = std::filesystem::path(unitDir) / (server.InstanceName() + ".service");

  ProcessResult r = server.RunToExit({"-install"}, env);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Service installed successfully\n");
  ASSERT_TRUE(std::filesystem::exists(unit));
  const std::string text = server.ReadFile("units/" + server.InstanceName() + ".service");
  // The unit's ExecStart points to the radod binary in the server folder.
  EXPECT_NE(text.find("ExecStart=" + (server.Folder() / "radod").string() + "\n"), std::string::npos) << text;

  // Options are accepted with '/' and in any letter case. /silent suppresses the success message.
  r = server.RunToExit({"/UNINSTALL", "/silent"}, env);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(std::filesystem::exists(unit));

  // A second uninstall, after the unit is gone, fails with a message naming the instance. The
  // backslash form is also read as an option.
  r = server.RunToExit({"\\Uninstall"}, env);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.err.rfind("Service \"" + server.InstanceName() + "\" failed to uninstall with error: \"", 0), 0u) << r.err;
}

}  // namespace
}  // namespace radod::test
