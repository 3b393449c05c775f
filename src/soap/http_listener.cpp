// HTTP/1.1 with Boost.Beast: asynchronous reads and writes on one I/O thread, request handling
// on a fixed pool of workers, so that slow operations never hold up the network side and no
// client can make the process start unbounded threads.
#include "soap/http_listener.h"

#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <thread>

namespace radod::soap {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, const ListenerOptions& options, const RequestHandler& handler,
          asio::thread_pool& workers, std::atomic<unsigned>& open)
      : stream_(std::move(socket)), options_(options), handler_(handler), workers_(workers), open_(open) {
    ++open_;
  }
  ~Session() { --open_; }

  void Start() {
    parser_.emplace();
    parser_->header_limit(options_.headerLimit);
    parser_->body_limit(options_.bodyLimit);
    stream_.expires_after(options_.readTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
  }

 private:
  void OnRead(beast::error_code ec) {
    if (ec == http::error::body_limit) return Reply(413, "Request body too large");
    if (ec == http::error::header_limit) return Reply(431, "Request header too large");
    if (ec == beast::error::timeout || ec == http::error::end_of_stream || ec == asio::error::eof ||
        ec == asio::error::operation_aborted || ec == asio::error::connection_reset)
      return Close();
    if (ec) return Reply(400, "Bad request");
    stream_.expires_never();

    auto& req = parser_->get();
    const http::verb verb = req.method();
    if (verb != http::verb::get && verb != http::verb::post && verb != http::verb::head)
      return Reply(501, "Method not served");

    auto request = std::make_shared<WebRequest>();
    request->method = std::string(req.method_string());
    request->target = std::string(req.target());
    request->host = std::string(req[http::field::host]);
    request->soapAction = std::string(req["SOAPAction"]);
    request->body = std::move(req.body());
    head_ = verb == http::verb::head;
    asio::post(workers_, [self = shared_from_this(), request] {
      WebResponse response = self->handler_(*request);
      asio::dispatch(self->stream_.get_executor(),
                     [self, response = std::move(response)]() mutable { self->Send(std::move(response)); });
    });
  }

  void Reply(int status, std::string text) {
    Send({status, "text/plain; charset=utf-8", std::move(text)});
  }

  void Send(WebResponse response) {
    auto res = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(response.status), 11);
    res->set(http::field::server, "radod");
    res->set(http::field::content_type, response.contentType);
    res->keep_alive(false);
    if (head_) {
      res->content_length(response.body.size());
    } else {
      res->body() = std::move(response.body);
      res->prepare_payload();
    }
    stream_.expires_after(options_.readTimeout);
    http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code, size_t) { self->Close(); });
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.socket().close(ignored);
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  const ListenerOptions& options_;
  const RequestHandler& handler_;
  asio::thread_pool& workers_;
  std::atomic<unsigned>& open_;
  bool head_ = false;
};

}  // namespace

struct HttpListener::Impl {
  Impl(ListenerOptions o, RequestHandler h)
      : options(o), handler(std::move(h)), workers(o.workerThreads), acceptor(io) {}

  void Accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
      if (!ec) {
        if (open.load() >= options.maxConnections) {
          beast::error_code ignored;
          socket.close(ignored);
        } else {
          std::make_shared<Session>(std::move(socket), options, handler, workers, open)->Start();
        }
      }
      Accept();
    });
  }

  ListenerOptions options;
  RequestHandler handler;
  asio::io_context io;
  asio::thread_pool workers;
  tcp::acceptor acceptor;
  std::atomic<unsigned> open{0};
  std::thread ioThread;
  bool active = false;
};

HttpListener::HttpListener(ListenerOptions options, RequestHandler handler)
    : impl_(std::make_unique<Impl>(options, std::move(handler))) {}

HttpListener::~HttpListener() { Stop(); }

void HttpListener::Activate() {
  const tcp::endpoint endpoint(asio::ip::address_v6::any(), impl_->options.port);
  beast::error_code ec;
  auto& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::ip::v6_only(false), ec);
  if (ec) {  // no IPv6 on this host: all IPv4 addresses
    acceptor = tcp::acceptor(impl_->io);
    acceptor.open(tcp::v4());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(tcp::endpoint(asio::ip::address_v4::any(), impl_->options.port));
  } else {
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
  }
  acceptor.listen(asio::socket_base::max_listen_connections);
  impl_->active = true;
  impl_->Accept();
  impl_->ioThread = std::thread([this] { impl_->io.run(); });
}

void HttpListener::Stop() {
  if (!impl_ || !impl_->active) return;
  impl_->active = false;
  asio::post(impl_->io, [this] {
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
  });
  impl_->workers.join();  // running requests finish; their replies are queued on io
  impl_->io.stop();
  if (impl_->ioThread.joinable()) impl_->ioThread.join();
}

uint16_t HttpListener::Port() const { return impl_->acceptor.local_endpoint().port(); }

}  // namespace radod::soap
