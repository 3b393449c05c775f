// A minimal blocking HTTP/1.1 client for tests: one request per connection.
#pragma once

#include <map>
#include <string>

namespace radod::test {

struct HttpResponse {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// Sends one request to 127.0.0.1:port and reads the whole answer (the server closes).
HttpResponse HttpRequest(int port, const std::string& method, const std::string& path,
                         const std::string& body = "",
                         const std::map<std::string, std::string>& headers = {});

// Sends raw bytes and returns whatever the server answers until it closes (or timeoutMs).
std::string RawExchange(int port, const std::string& bytes, int timeoutMs = 5000);

}  // namespace radod::test
