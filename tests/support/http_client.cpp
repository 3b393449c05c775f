// Blocking HTTP client over POSIX sockets, enough for the server's one-request connections.
#include "support/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "common/text.h"

namespace radod::test {
namespace {

// Connects a blocking TCP socket to 127.0.0.1. A refused connect closes the socket and throws with
// the port number.
int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot connect to port " + std::to_string(port));
  }
  return fd;
}

}  // namespace

// Sends all the bytes first, then reads until the server closes, a read fails, or no data arrives
// for timeoutMs. The timeout applies to each wait, not to the whole exchange.
std::string RawExchange(int port, const std::string& bytes, int timeoutMs) {
  const int fd = Connect(port);
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising
    // SIGPIPE, which would end the test process.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    // A failed send stops sending, but the loop below still collects whatever the server said.
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  std::string out;
  char buf[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) break;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

HttpResponse HttpRequest(int port, const std::string& method, const std::string& path,
                         const std::string& body,
                         const std::map<std::string, std::string>& headers) {
  // Content-Length is always sent, even 0 for a GET, and no Connection header is added. The end of
  // the answer is found by the server closing the connection.
  std::string req = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  for (const auto& [k, v] : headers) req += k + ": " + v + "\r\n";
  req += "\r\n" + body;
  const std::string raw = RawExchange(port, req, 30000);
  HttpResponse r;
  const size_t headEnd = raw.find("\r\n\r\n");
  // Without a blank line the head cannot be parsed, so the response keeps status 0 and an empty
  // body.
  if (headEnd == std::string::npos) return r;
  const std::string head = raw.substr(0, headEnd);
  // The status is the three characters at offset 9, as in "HTTP/1.1 200 OK".
  if (head.size() > 12) r.status = std::stoi(head.substr(9, 3));
  // pos starts at the end of the status line, so the loop walks only the header lines.
  size_t pos = head.find("\r\n");
  while (pos != std::string::npos) {
    const size_t next = head.find("\r\n", pos + 2);
    const std::string line =
        head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      // Lower-cased names let callers look up, for example, "content-type" whatever the server's
      // spelling. A repeated header keeps its last value.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      r.headers[name] = std::string(Trim(line.substr(colon + 1)));
    }
    pos = next;
  }
  // The body is everything after the head; it is not checked against Content-Length.
  r.body = raw.substr(headEnd + 4);
  return r;
}

}  // namespace radod::test
