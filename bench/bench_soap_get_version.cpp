// GetVersion calls per second through the real listener, web module and SOAP dispatcher,
// against a minimal Beast server that answers a fixed body, both driven by the same load
// generator in one run; prints the ratio.

#include <utility>
#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "load_generator.h"
#include "services/branch/branch_service.h"
#include "soap/http_listener.h"
#include "soap/soap_dispatcher.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Runs the real SOAP stack and a bare Boost.Beast server side by side on loopback ports. Both get
// the same GetVersion HTTP request from four clients for 1.5 seconds per round. The best rate of
// each is kept over the rounds given by the first argument, three by default. The printed ratio
// divides the SOAP stack's best rate by the minimal server's, showing how much of the raw HTTP
// rate survives the listener, web module and dispatcher.
const std::string kEnvelope =
    "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
    "<SOAP-ENV:Body><NS1:GetVersion xmlns:NS1=\"urn:UKIVPoslovalnicaIntf-IKIVPoslovalnica\"/>"
    "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

// The baseline: accepts, reads one request, answers a fixed body, closes.
class MinimalServer {
 public:
  // Port 0 lets the system pick a free port, which Port reads back. The first accept is queued
  // before the thread starts, so io_.run() has work and does not return at once.
  MinimalServer() : acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
    Accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  // Stopping the context ends run() on the thread so join can return.
  ~MinimalServer() {
    io_.stop();
    thread_.join();
  }
  uint16_t Port() const { return acceptor_.local_endpoint().port(); }

 private:
  // Holds the stream, buffer, request and response for one connection. Each handler captures a
  // shared pointer, which keeps the session alive until the write finishes, so Start must be
  // called on an object owned by a shared_ptr.
  struct Session : std::enable_shared_from_this<Session> {
    explicit Session(tcp::socket s) : stream(std::move(s)) {}
    void Start() {
      http::async_read(stream, buffer, req, [self = shared_from_this()](beast::error_code ec, size_t) {
        if (ec) return;
        self->res.result(http::status::ok);
        self->res.set(http::field::content_type, "text/xml; charset=utf-8");
        // The body is the same whatever the request says, and keep-alive is off, so each call uses
        // a fresh connection.
        self->res.body() = "<fixed/>";
        self->res.keep_alive(false);
        self->res.prepare_payload();
        http::async_write(self->stream, self->res, [self](beast::error_code, size_t) {
          beast::error_code ignored;
          // After the write, the sending side is shut down so the client sees the end of the
          // answer.
          self->stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
      });
    }
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    http::request<http::string_body> req;
    http::response<http::string_body> res;
  };
  void Accept() {
    acceptor_.async_accept([this](beast::error_code ec, tcp::socket s) {
      if (!ec) std::make_shared<Session>(std::move(s))->Start();
      // Accepting is re-armed after every completion, including errors.
      Accept();
    });
  }
  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  radod::soap::ServiceRegistry registry;
  radod::services::branch::RegisterBranchService(registry);
  const radod::soap::SoapDispatcher dispatcher(registry);
  const radod::soap::WebModule webModule(dispatcher, false);
  radod::soap::HttpListener listener({}, [&](const radod::soap::WebRequest& r) { return webModule.Handle(r); });
  listener.Activate();
  MinimalServer minimal;

  const std::string request =
      radod::bench::SoapRequest("urn:UKIVPoslovalnicaIntf-IKIVPoslovalnica#GetVersion", kEnvelope);
  const auto same = [&](int) { return request; };
  double best = 0, bestBase = 0;
  for (int i = 0; i < rounds; ++i) {  // alternate, so that both see the same machine state
    // In each round the minimal server is measured first, then the listener.
    bestBase = std::max(bestBase, radod::bench::CallsPerSecond(minimal.Port(), same, 4, std::chrono::milliseconds(1500)));
    best = std::max(best, radod::bench::CallsPerSecond(listener.Port(), same, 4, std::chrono::milliseconds(1500)));
  }
  std::printf("minimal Beast server: %.0f calls/s\n", bestBase);
  std::printf("GetVersion:           %.0f calls/s\n", best);
  std::printf("ratio GetVersion / minimal server: %.2f\n", best / bestBase);
  // The listener is stopped explicitly; the minimal server stops in its destructor.
  listener.Stop();
  return 0;
}
