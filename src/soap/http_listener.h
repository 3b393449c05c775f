// The HTTP server of the process: accepts connections on all local addresses, reads one
// request per connection with bounded sizes and a read time-out, and hands it to the web
// module on a bounded set of worker threads.
#pragma once

#include <chrono>
#include <cstdint>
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
};

using RequestHandler = std::function<WebResponse(const WebRequest&)>;

class HttpListener {
 public:
  HttpListener(ListenerOptions options, RequestHandler handler);
  ~HttpListener();  // stops listening and closes connections
  HttpListener(const HttpListener&) = delete;
  HttpListener& operator=(const HttpListener&) = delete;

  // Binds the port and starts serving; throws when the port cannot be bound.
  void Activate();
  // Stops accepting, closes open connections and waits for running requests to end.
  void Stop();
  uint16_t Port() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace radod::soap
