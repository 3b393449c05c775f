// Password masking of the error log, the operation tables and the listener's limits.
#include <gtest/gtest.h>

#include <thread>

#include "soap/contracts.h"
#include "soap/http_listener.h"
#include "soap/web_module.h"
#include "support/http_client.h"

namespace radod::soap {
namespace {

// Each case feeds MaskPassword a log fragment. The expected outputs show four rules. A masked
// element comes out as an unprefixed APassword of type xsd:string, whatever its prefix or
// attributes. A self-closing element is left alone, and so is a longer tag such as APasswordX. An
// element with no closing tag is masked up to the end of the text.
TEST(MaskPassword, ReplacesEveryPasswordElementAndNeverLetsOneThrough) {
  const std::string masked = "<APassword xsi:type=\"xsd:string\">*****</APassword>";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"<a><APassword xsi:type=\"xsd:string\">s3cret</APassword></a>", "<a>" + masked + "</a>"},
      {"<APassword>x</APassword><APassword>y</APassword>", masked + masked},
      {"<n:APassword>x</n:APassword>z", masked + "z"},
      {"<APassword/><b>", "<APassword/><b>"},
      {"<x>no password</x>", "<x>no password</x>"},
      {"<APasswordX>keep</APasswordX>", "<APasswordX>keep</APasswordX>"},
      {"<a><APassword>unterminated secret", "<a>" + masked},
  };
  // The input is streamed after a failed comparison so the message names the case that broke.
  for (const Case& c : cases) EXPECT_EQ(MaskPassword(c.in), c.out) << c.in;
}

// The counts and parameter details pin the contract tables, so adding or removing an operation of
// these interfaces changes the expected numbers.
TEST(Contracts, DeclareTheOperationsOfEachInterface) {
  EXPECT_EQ(FindInterfaceByName("IKIVPoslovalnica")->operations.size(), 45u);
  EXPECT_EQ(FindInterfaceByName("IKIVCentrala")->operations.size(), 18u);
  EXPECT_EQ(FindInterfaceByName("IVAREduzur")->operations.size(), 1u);
  const OperationContract* del = FindInterfaceByName("IKIVPoslovalnica")->FindOperation("DeleteTransaction");
  ASSERT_NE(del, nullptr);
  // Index 1 is the second declared parameter of DeleteTransaction.
  EXPECT_EQ(del->parameters[1].name, "OnlyByStat_0");
  EXPECT_EQ(del->parameters[1].type, SoapType::Boolean);
  // An empty optional result means the operation declares no return value.
  EXPECT_FALSE(del->result.has_value());
  const OperationContract* clients = FindInterfaceByName("IKIVPoslovalnica")->FindOperation("GetClients");
  EXPECT_EQ(clients->parameters.back().name, "APages");
  EXPECT_EQ(clients->parameters.back().direction, Direction::InOut);
  // Looking an interface up by its SOAP namespace reaches the same table, which carries the
  // implementation class name.
  EXPECT_EQ(FindInterfaceByNamespace("urn:UKIVCentralaIntf-IKIVCentrala")->implementation, "TKIVCentrala");
}

// The client announces a 10-byte body but sends 3 bytes, then waits up to 5 s. With a 300 ms read
// timeout the listener must close the connection without answering, well inside the 3 s bound.
TEST(HttpListener, DropsAClientThatSendsHalfARequest) {
  ListenerOptions options;
  options.readTimeout = std::chrono::milliseconds(300);
  HttpListener listener(options, [](const WebRequest&) { return WebResponse{200, "text/plain", "ok"}; });
  listener.Activate();
  const auto start = std::chrono::steady_clock::now();
  const std::string answer =
      test::RawExchange(listener.Port(), "POST /soap HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", 5000);
  // An empty string means RawExchange saw the connection close, or hit its own timeout, with no
  // bytes back.
  EXPECT_EQ(answer, "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  // A normal request afterwards shows the stalled client did not stop the listener from serving.
  EXPECT_EQ(test::HttpRequest(listener.Port(), "GET", "/").body, "ok");
}

// Twelve concurrent clients meet two workers, and each handler sleeps 20 ms, so requests have to
// queue rather than be refused.
TEST(HttpListener, AnswersEveryClientWhenMoreCallThanThereAreWorkers) {
  ListenerOptions options;
  options.workerThreads = 2;
  HttpListener listener(options, [](const WebRequest& r) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Echoing the body lets each client check that it got its own answer and not another client's.
    return WebResponse{200, "text/plain", r.body};
  });
  listener.Activate();
  std::vector<std::thread> clients;
  // The counter is atomic because it is incremented on the client threads.
  std::atomic<int> ok{0};
  for (int i = 0; i < 12; ++i)
    clients.emplace_back([&, i] {
      if (test::HttpRequest(listener.Port(), "POST", "/", std::to_string(i)).body == std::to_string(i)) ++ok;
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(ok.load(), 12);
}

}  // namespace
}  // namespace radod::soap
