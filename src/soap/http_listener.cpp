// HTTP/1.1 with Boost.Beast: a fixed set of threads runs the I/O context; each request is
// handled on the thread that read it (no hand-over between threads), so a slow operation
// holds only its own thread and no client can make the process start further threads.
#include "soap/http_listener.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <thread>
#include <vector>

namespace radod::soap {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

class Session : public std::enable_shared_from_this<Session> {
 public:
  // open counts the listener's connections, workerOpen those of this worker (already
  // counted when the connection was handed over).
  Session(tcp::socket socket, const ListenerOptions& options, const RequestHandler& handler,
          std::atomic<unsigned>& open, std::atomic<unsigned>& workerOpen)
      : stream_(std::move(socket)), options_(options), handler_(handler), open_(open), workerOpen_(workerOpen) {
    ++open_;
  }
  ~Session() {
    --open_;
    --workerOpen_;
  }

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

    WebRequest request;
    request.method = std::string(req.method_string());
    request.target = std::string(req.target());
    request.host = std::string(req[http::field::host]);
    request.soapAction = std::string(req["SOAPAction"]);
    request.body = std::move(req.body());
    head_ = verb == http::verb::head;
    Send(handler_(request));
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
  std::atomic<unsigned>& open_;
  std::atomic<unsigned>& workerOpen_;
  bool head_ = false;
};

}  // namespace

// One I/O context per worker thread: a connection lives on one worker, so a slow request
// holds up only that worker, and the acceptor hands each new connection to the worker with the
// fewest open connections.
struct Worker {
  asio::io_context io{1};
  asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
  std::atomic<unsigned> open{0};
  std::thread thread;
};

struct HttpListener::Impl {
  Impl(ListenerOptions o, RequestHandler h) : options(o), handler(std::move(h)), acceptor(acceptIo) {
    for (unsigned i = 0; i < std::max(1u, options.workerThreads); ++i) workers.push_back(std::make_unique<Worker>());
  }

  Worker& LeastBusy() {
    Worker* best = workers.front().get();
    for (auto& w : workers)
      if (w->open.load(std::memory_order_relaxed) < best->open.load(std::memory_order_relaxed)) best = w.get();
    return *best;
  }

  void Accept() {
    Worker& worker = LeastBusy();
    acceptor.async_accept(worker.io, [this, &worker](beast::error_code ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
      if (!ec) {
        if (open.load() >= options.maxConnections) {
          beast::error_code ignored;
          socket.close(ignored);
        } else {
          ++worker.open;
          asio::post(worker.io, [this, &worker, s = std::move(socket)]() mutable {
            std::make_shared<Session>(std::move(s), options, handler, open, worker.open)->Start();
          });
        }
      }
      Accept();
    });
  }

  ListenerOptions options;
  RequestHandler handler;
  asio::io_context acceptIo{1};
  tcp::acceptor acceptor;
  std::atomic<unsigned> open{0};
  std::vector<std::unique_ptr<Worker>> workers;
  std::thread acceptThread;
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
    acceptor = tcp::acceptor(impl_->acceptIo);
    acceptor.open(tcp::v4());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(tcp::endpoint(asio::ip::address_v4::any(), impl_->options.port));
  } else {
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
  }
  acceptor.listen(asio::socket_base::max_listen_connections);
  impl_->active = true;
  for (auto& w : impl_->workers) w->thread = std::thread([&io = w->io] { io.run(); });
  impl_->Accept();
  impl_->acceptThread = std::thread([this] { impl_->acceptIo.run(); });
}

void HttpListener::Stop() {
  if (!impl_ || !impl_->active) return;
  impl_->active = false;
  asio::post(impl_->acceptIo, [this] {
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
  });
  impl_->acceptThread.join();
  // Each worker returns once its running request is answered.
  for (auto& w : impl_->workers) w->io.stop();
  for (auto& w : impl_->workers) w->thread.join();
}

uint16_t HttpListener::Port() const { return impl_->acceptor.local_endpoint().port(); }

}  // namespace radod::soap
