// HTTP/1.1 with Boost.Beast (over OpenSSL when TLS is on): a fixed set of threads runs the
// I/O context; each request is handled on the thread that read it (no hand-over between
// threads), so a slow operation holds only its own thread and no client can make the process
// start further threads. Stopping closes the connections that wait for a request and lets
// those being answered finish.
#include "soap/http_listener.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <future>
#include <thread>
#include <unordered_set>
#include <vector>

#include "soap/tls_context.h"

namespace radod::soap {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// A connection as the stop sees it.
class Connection {
 public:
  // The destructor is virtual because Session objects are handled through Connection pointers in
  // Worker::connections.
  virtual ~Connection() = default;
  // Closes the connection unless its request is being answered.
  virtual void CloseIfWaiting() = 0;
};

// One I/O context per worker thread: a connection lives on one worker, so a slow request
// holds up only that worker, and the acceptor hands each new connection to the worker with the
// fewest open connections. The set of connections is touched only on the worker's thread.
struct Worker {
  // The hint 1 matches the single thread that runs each context.
  asio::io_context io{1};
  // The work guard keeps io.run() from returning while the worker has no connections, so posted
  // sessions still run until Stop calls io.stop().
  asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
  // This is atomic because the acceptor thread reads it in LeastBusy while this worker's thread
  // decrements it in ~Session.
  std::atomic<unsigned> open{0};
  // The set is filled in Start and emptied in ~Session, both on this worker's thread. Stop works
  // on a snapshot copy of it.
  std::unordered_set<Connection*> connections;
  std::thread thread;
};

// What every connection of the listener shares.
struct Shared {
  // These refer to Impl::options and Impl::handler, which are declared before Impl::shared and are
  // therefore built first.
  const ListenerOptions& options;
  const RequestHandler& handler;
  // Counts every connection of the listener; Accept checks it against maxConnections, and Stop
  // waits for it to reach zero.
  std::atomic<unsigned> open{0};
  // Set by Stop before the acceptor closes, so a connection already handed to a worker closes in
  // Start instead of reading.
  std::atomic<bool> stopping{false};
};

template <typename Stream>
class Session : public Connection, public std::enable_shared_from_this<Session<Stream>> {
  // True only for the TLS stream type, and selects the handshake and goodbye steps at compile
  // time.
  static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

 public:
  // Counted in shared.open and worker.open already when the connection was handed over.
  Session(Stream stream, Shared& shared, Worker& worker)
      : stream_(std::move(stream)), shared_(shared), worker_(worker) {}
  // Runs once no pending handler holds a shared_ptr to the session, and undoes both counts that
  // Accept raised before the hand-over.
  ~Session() override {
    worker_.connections.erase(this);
    --worker_.open;
    --shared_.open;
  }

  void Start() {
    // The session registers itself first so that Stop's snapshot can reach it. Closing on stopping
    // leaves no pending handler, so the session is destroyed right after Start returns.
    worker_.connections.insert(this);
    if (shared_.stopping) return Close();
    if constexpr (kTls) {
      // The readTimeout also bounds the TLS handshake, and a failed or timed-out handshake closes
      // the connection without a reply.
      Lowest().expires_after(shared_.options.readTimeout);
      stream_.async_handshake(asio::ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code ec) {
                                if (ec) return self->Close();
                                self->Read();
                              });
    } else {
      Read();
    }
  }

  void CloseIfWaiting() override {
    // answering_ stays true from the moment a request is read, so a connection being answered is
    // left to finish its response.
    if (!answering_) Close();
  }

 private:
  beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

  void Read() {
    // A fresh parser for each read, because a request_parser cannot be reused after one message.
    parser_.emplace();
    parser_->header_limit(shared_.options.headerLimit);
    parser_->body_limit(shared_.options.bodyLimit);
    // The readTimeout covers the whole request, headers and body together.
    Lowest().expires_after(shared_.options.readTimeout);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
  }

  void OnRead(beast::error_code ec) {
    // Close may already have run, for example from Stop's CloseIfWaiting, and the read then
    // completes with an error that must not be answered.
    if (closed_) return;
    if (ec == http::error::body_limit) return Reply(413, "Request body too large");
    if (ec == http::error::header_limit) return Reply(431, "Request header too large");
    if (ec) {
      // These errors mean the peer went away, the read timed out or TLS failed, so the connection
      // closes silently; any other error gets a 400 reply.
      if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
          ec == asio::error::eof || ec == asio::error::operation_aborted ||
          ec == asio::error::connection_reset || ec.category() == asio::error::get_ssl_category() ||
          ec == asio::ssl::error::stream_truncated)
        return Close();
      return Reply(400, "Bad request");
    }
    // The handler runs on this thread with no timer, so a slow operation is not cut off by
    // readTimeout.
    Lowest().expires_never();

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
    request.secure = kTls;
    // Remembered so that Send writes only the headers for HEAD.
    head_ = verb == http::verb::head;
    answering_ = true;
    // The handler is called synchronously, so while it runs the other connections on this worker
    // wait.
    Send(shared_.handler(request));
  }

  void Reply(int status, std::string text) {
    answering_ = true;
    Send({status, "text/plain; charset=utf-8", std::move(text)});
  }

  void Send(WebResponse response) {
    auto res = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(response.status), 11);
    res->set(http::field::server, "radod");
    res->set(http::field::content_type, response.contentType);
    // Each connection serves one request, and the connection closes after the reply.
    res->keep_alive(false);
    if (head_) {
      // HEAD reports the Content-Length of the body a GET would return, without sending that body.
      res->content_length(response.body.size());
    } else {
      res->body() = std::move(response.body);
      res->prepare_payload();
    }
    // The write is bounded by the same readTimeout as the read.
    Lowest().expires_after(shared_.options.readTimeout);
    http::async_write(stream_, *res,
                      [self = this->shared_from_this(), res](beast::error_code ec, size_t) {
                        if (ec) return self->Close();
                        self->Finish();
                      });
  }

  // After the answer: TLS says goodbye first (bounded in time), then the socket closes.
  void Finish() {
    if constexpr (kTls) {
      // The TLS goodbye gets at most one second, and its result is ignored because the socket
      // closes either way.
      Lowest().expires_after(std::chrono::seconds(1));
      stream_.async_shutdown(
          [self = this->shared_from_this()](beast::error_code) { self->Close(); });
    } else {
      Close();
    }
  }

  void Close() {
    // Close is idempotent, so the error paths and Stop can all call it.
    if (closed_) return;
    closed_ = true;
    beast::error_code ignored;
    // Shutdown and close errors are ignored because the socket is being discarded.
    Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
    Lowest().socket().close(ignored);
  }

  Stream stream_;
  beast::flat_buffer buffer_;
  // Held in an optional so that each Read can emplace a new parser.
  std::optional<http::request_parser<http::string_body>> parser_;
  Shared& shared_;
  Worker& worker_;
  bool head_ = false;
  bool answering_ = false;
  bool closed_ = false;
};

}  // namespace

struct HttpListener::Impl {
  Impl(ListenerOptions o, RequestHandler h)
      : options(std::move(o)), handler(std::move(h)), shared{options, handler}, acceptor(acceptIo) {
    // TLS is on when either the certificate chain or the private key is non-empty; both are then
    // passed to MakeServerTlsContext.
    if (!options.tlsCertificateChain.empty() || !options.tlsPrivateKey.empty())
      tls = MakeServerTlsContext(options.tlsCertificateChain, options.tlsPrivateKey);
    // There is at least one worker even when workerThreads is 0.
    for (unsigned i = 0; i < std::max(1u, options.workerThreads); ++i)
      workers.push_back(std::make_unique<Worker>());
  }

  // The relaxed reads give only an approximate choice. With counts 3, 1, 1 the second worker wins,
  // because strict less-than keeps the earliest of equal counts.
  Worker& LeastBusy() {
    Worker* best = workers.front().get();
    for (auto& w : workers)
      if (w->open.load(std::memory_order_relaxed) < best->open.load(std::memory_order_relaxed))
        best = w.get();
    return *best;
  }

  void Accept() {
    Worker& worker = LeastBusy();
    // Accepting into the chosen worker's context gives the socket to that worker. The worker is
    // chosen before the connection arrives, so its count may be stale by then.
    acceptor.async_accept(worker.io, [this, &worker](beast::error_code ec, tcp::socket socket) {
      // After Stop closes the acceptor, the pending accept ends with operation_aborted and is not
      // re-armed, which lets acceptIo.run() return.
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
      if (!ec) {
        // At maxConnections the new socket is closed without any HTTP reply.
        if (shared.open.load() >= options.maxConnections) {
          beast::error_code ignored;
          socket.close(ignored);
        } else {
          // The counts rise here on the acceptor thread, before the post, so Stop's drain wait
          // already sees a connection whose Session does not exist yet.
          ++shared.open;
          ++worker.open;
          // The Session is built and started on the worker's own thread, because only that thread
          // may touch worker.connections.
          asio::post(worker.io, [this, &worker, s = std::move(socket)]() mutable {
            if (tls) {
              std::make_shared<Session<TlsStream>>(TlsStream(beast::tcp_stream(std::move(s)), *tls),
                                                   shared, worker)
                  ->Start();
            } else {
              std::make_shared<Session<beast::tcp_stream>>(beast::tcp_stream(std::move(s)), shared,
                                                           worker)
                  ->Start();
            }
          });
        }
      }
      // The accept is re-armed after every completion, including failed ones other than the abort
      // above.
      Accept();
    });
  }

  ListenerOptions options;
  RequestHandler handler;
  Shared shared;
  std::unique_ptr<asio::ssl::context> tls;
  asio::io_context acceptIo{1};
  tcp::acceptor acceptor;
  // Held through unique_ptr because a Worker holds an atomic and a thread and cannot move, and
  // sessions and handlers keep references to it.
  std::vector<std::unique_ptr<Worker>> workers;
  std::thread acceptThread;
  bool active = false;
  bool stopped = false;
};

HttpListener::HttpListener(ListenerOptions options, RequestHandler handler)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(handler))) {}

HttpListener::~HttpListener() { Stop(); }

void HttpListener::Activate() {
  // The IPv6 any-address, with v6_only turned off below, listens on both IPv6 and IPv4.
  const tcp::endpoint endpoint(asio::ip::address_v6::any(), impl_->options.port);
  beast::error_code ec;
  auto& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::ip::v6_only(false), ec);
  // If the IPv6 open or the v6_only option fails, a fresh acceptor binds IPv4 only. These calls
  // take no error_code, so a failure here throws.
  if (ec) {  // no IPv6 on this host: all IPv4 addresses
    acceptor = tcp::acceptor(impl_->acceptIo);
    acceptor.open(tcp::v4());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(tcp::endpoint(asio::ip::address_v4::any(), impl_->options.port));
  } else {
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
  }
  // Listens with the system's maximum backlog.
  acceptor.listen(asio::socket_base::max_listen_connections);
  impl_->active = true;
  // The workers start before the first accept so that the sessions posted to them run.
  for (auto& w : impl_->workers) w->thread = std::thread([&io = w->io] { io.run(); });
  impl_->Accept();
  // acceptIo has no work guard, so this thread runs until the acceptor closes and its last accept
  // handler returns.
  impl_->acceptThread = std::thread([this] { impl_->acceptIo.run(); });
}

bool HttpListener::Stop(std::chrono::milliseconds drainTime) {
  // Stop is idempotent, and returns true when the listener was never activated.
  if (!impl_ || !impl_->active || impl_->stopped) return true;
  impl_->stopped = true;
  impl_->shared.stopping = true;
  // The acceptor is closed on its own thread; the join below then waits for acceptIo.run() to run
  // out of work.
  asio::post(impl_->acceptIo, [this] {
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
  });
  impl_->acceptThread.join();
  // Connections that wait for a request close now; a worker busy with a request closes its
  // waiting ones once that request is handled.
  for (auto& w : impl_->workers)
    asio::post(w->io, [&worker = *w] {
      const std::vector<Connection*> open(worker.connections.begin(), worker.connections.end());
      for (Connection* c : open) c->CloseIfWaiting();
    });
  const auto deadline = std::chrono::steady_clock::now() + drainTime;
  // Polls every 5 ms until every Session has been destroyed or drainTime has passed.
  while (impl_->shared.open.load() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool drained = impl_->shared.open.load() == 0;
  // All contexts stop either way. Threads not drained are detached so that Stop does not block on
  // a request still running, and false reports this; otherwise the threads are joined.
  for (auto& w : impl_->workers) w->io.stop();
  if (!drained) {
    for (auto& w : impl_->workers) w->thread.detach();
    return false;
  }
  for (auto& w : impl_->workers) w->thread.join();
  return true;
}

// Reads the bound port from the acceptor, which matters when the configured port was 0 and the
// system chose one.
uint16_t HttpListener::Port() const { return impl_->acceptor.local_endpoint().port(); }

bool HttpListener::Secure() const { return impl_->tls != nullptr; }

// True when the accept thread runs a posted no-op within the timeout. The promise is shared so the
// handler may still run after the wait has given up.
bool HttpListener::Responsive(std::chrono::milliseconds timeout) const {
  if (!impl_->active || impl_->stopped) return false;
  auto answered = std::make_shared<std::promise<void>>();
  std::future<void> done = answered->get_future();
  asio::post(impl_->acceptIo, [answered] { answered->set_value(); });
  return done.wait_for(timeout) == std::future_status::ready;
}

}  // namespace radod::soap
