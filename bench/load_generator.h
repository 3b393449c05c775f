// The load generator of the HTTP benchmarks: client threads that send one request per
// connection (as the server speaks) for a fixed time and count the answers with status 200.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace radod::bench {

// Sends the request and reads the answer to its end; true for status 200.
inline bool Call(uint16_t port, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                static_cast<ssize_t>(request.size());
  char buf[4096];
  std::string head;
  ssize_t n;
  while (ok && (n = ::recv(fd, buf, sizeof buf, 0)) > 0)
    if (head.size() < 16) head.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return ok && head.rfind("HTTP/1.1 200", 0) == 0;
}

// A SOAP POST of the envelope with its SOAPAction.
inline std::string SoapRequest(const std::string& action, const std::string& envelope) {
  return "POST /soap HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\nSOAPAction: \"" +
         action + "\"\r\nContent-Length: " + std::to_string(envelope.size()) + "\r\n\r\n" +
         envelope;
}

// Calls per second of `clients` threads over `span`; request(i) gives the i-th client's
// request. Failed calls are reported on standard error and not counted.
inline double CallsPerSecond(uint16_t port, const std::function<std::string(int)>& request,
                             int clients, std::chrono::milliseconds span) {
  std::atomic<long> done{0}, failed{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < clients; ++i)
    threads.emplace_back([&, i] {
      const std::string text = request(i);
      while (!stop.load(std::memory_order_relaxed)) (Call(port, text) ? done : failed).fetch_add(1);
    });
  std::this_thread::sleep_for(span);
  stop = true;
  for (auto& t : threads) t.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (failed) std::fprintf(stderr, "%ld calls failed\n", failed.load());
  return static_cast<double>(done.load()) / seconds;
}

// Sends the request on a new connection and answers everything the server sent back (empty
// when it could not connect).
inline std::string OneAnswer(uint16_t port, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;)
      answer.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return answer;
}

}  // namespace radod::bench
