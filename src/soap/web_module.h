// The per-request web module: routes "soap*" paths to the SOAP dispatcher, "wsdl*" paths to
// the WSDL publisher and everything else to the service listing; failures of the web layer
// itself are answered with status 500 and, when switched on, written to the error log with
// the password masked. With monitoring on, "/health" and "/metrics" answer the operators.
#pragma once

#include <string>
#include <string_view>

#include "soap/soap_dispatcher.h"

namespace radod::soap {

class Monitoring;

struct WebRequest {
  std::string method;   // GET, POST or HEAD
  std::string target;   // path and query
  std::string host;     // Host header, for the addresses in the WSDL
  bool secure = false;  // came over TLS: the WSDL publishes https addresses
  std::string soapAction;
  std::string body;
};

struct WebResponse {
  int status = 200;
  std::string contentType;
  std::string body;
};

class WebModule {
 public:
  // errorLog: DEBUGLOG is "D"; failing requests are then logged to "radod_log_<day>.log".
  // monitoring: answers GET /health and GET /metrics; without it those paths are ordinary
  // paths (the service listing).
  WebModule(const SoapDispatcher& dispatcher, bool errorLog, const Monitoring* monitoring = nullptr)
      : dispatcher_(dispatcher), errorLog_(errorLog), monitoring_(monitoring) {}

  // Answers one request; never throws.
  WebResponse Handle(const WebRequest& request) const;

 private:
  WebResponse Route(const WebRequest& request) const;
  void LogFailure(std::string_view message, std::string_view body) const;

  const SoapDispatcher& dispatcher_;
  bool errorLog_;
  const Monitoring* monitoring_;
};

// The request body with every APassword element replaced by a masked one; a body that
// opens such an element without closing it is cut at the opening tag.
std::string MaskPassword(std::string_view body);

}  // namespace radod::soap
