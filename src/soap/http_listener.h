// The HTTP server of the process: accepts connections on all local addresses (over TLS when a
// certificate chain and key are given), reads one request per connection with bounded sizes
// and a read time-out, and hands it to the web module on a bounded set of worker threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "soap/web_module.h"

namespace radod::soap {

struct ListenerOptions {
  uint16_t port = 0;  // 0 takes a free port (see Port())
  unsigned workerThreads = 32;
  unsigned maxConnections = 512;  // connections beyond this are closed at once
  std::chrono::milliseconds readTimeout{30000};
  uint32_t headerLimit = 64 * 1024;
  uint64_t bodyLimit = 64ull * 1024 * 1024;
  // PEM files of the certificate chain and its private key; both empty: plain HTTP.
  std::filesystem::path tlsCertificateChain;
  std::filesystem::path tlsPrivateKey;
};

using RequestHandler = std::function<WebResponse(const WebRequest&)>;

class HttpListener {
 public:
  // Loads the TLS certificate chain and key when given; raises ecTlsCertificate,
  // ecTlsPrivateKey or ecTlsKeyPair when they cannot be used.
  HttpListener(ListenerOptions options, RequestHandler handler);
  ~HttpListener();  // stops listening and closes connections
  HttpListener(const HttpListener&) = delete;
  HttpListener& operator=(const HttpListener&) = delete;

  // Binds the port and starts serving; throws when the port cannot be bound.
  void Activate();
  // Stops accepting, closes connections that wait for a request and lets requests in progress
  // be answered, waiting at most drainTime for them. True when everything ended; false when a
  // request still runs at the deadline: its worker is then left running, and the caller must
  // end the process without destroying what the request uses.
  bool Stop(std::chrono::milliseconds drainTime = std::chrono::seconds(10));
  uint16_t Port() const;
  bool Secure() const;
  // Whether the accepting loop answers within timeout (for the service watchdog).
  bool Responsive(std::chrono::milliseconds timeout) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace radod::soap
