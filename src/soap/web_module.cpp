// Routing of one HTTP request and the error log of failed requests.
#include "soap/web_module.h"

#include "common/day_log.h"
#include "common/text.h"
#include "soap/envelope_writer.h"
#include "soap/monitoring.h"
#include "soap/wsdl_publisher.h"

namespace radod::soap {
namespace {

// Every password element, prefixed or not, is replaced by this unprefixed text with a fixed value.
constexpr std::string_view kMaskedPassword = "<APassword xsi:type=\"xsd:string\">*****</APassword>";

// The query is removed and leading slashes are stripped, so /soap/IFoo?x=1 gives soap/IFoo.
std::string_view PathOf(std::string_view target) {
  target = target.substr(0, target.find('?'));
  while (!target.empty() && target.front() == '/') target.remove_prefix(1);
  return target;
}

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

// Position of the "<" that opens an APassword element (with or without a prefix) at or after
// from, or npos.
size_t FindPasswordOpen(std::string_view body, size_t from) {
  // A match counts only when '<' directly precedes the name or its prefix and no name character
  // follows it. So </APassword>, MyAPassword and <APasswordX are all skipped.
  for (size_t pos = body.find("APassword", from); pos != std::string_view::npos;
       pos = body.find("APassword", pos + 1)) {
    size_t start = pos;
    if (start > 0 && body[start - 1] == ':') {
      --start;
      while (start > 0 && IsNameChar(body[start - 1])) --start;
    }
    const size_t end = pos + 9;
    if (start > 0 && body[start - 1] == '<' && (end >= body.size() || !IsNameChar(body[end])))
      return start - 1;
  }
  return std::string_view::npos;
}

}  // namespace

std::string MaskPassword(std::string_view body) {
  std::string out;
  size_t from = 0;
  // Each element, from its opening '<' to the end of "APassword>" in its closing tag, becomes
  // kMaskedPassword. Self-closing elements hold no value and are copied unchanged. The variable
  // from then moves past the 10 characters of "APassword>".
  for (size_t open = FindPasswordOpen(body, 0); open != std::string_view::npos;
       open = FindPasswordOpen(body, from)) {
    out.append(body.substr(from, open - from));
    const size_t tagEnd = body.find('>', open);
    if (tagEnd != std::string_view::npos && body[tagEnd - 1] == '/') {  // empty element
      out.append(body.substr(open, tagEnd + 1 - open));
      from = tagEnd + 1;
      continue;
    }
    const size_t close = body.find("APassword>", tagEnd == std::string_view::npos ? open : tagEnd);
    out += kMaskedPassword;
    if (close == std::string_view::npos) return out;  // never let an unclosed password through
    from = close + 10;
  }
  out.append(body.substr(from));
  return out;
}

WebResponse WebModule::Handle(const WebRequest& request) const {
  try {
    // Any std::exception from routing is logged and answered with 500, including the envelope read
    // error that the dispatcher lets through. Soap paths get a SOAP fault, and other paths get the
    // message as plain text.
    return Route(request);
  } catch (const std::exception& error) {
    LogFailure(error.what(), request.body);
    if (IStartsWith(PathOf(request.target), "soap"))
      return {500, "text/xml; charset=utf-8", WriteFault(error)};
    return {500, "text/plain; charset=utf-8", error.what()};
  }
}

WebResponse WebModule::Route(const WebRequest& request) const {
  const std::string_view path = PathOf(request.target);
  // Health and metrics answer only when monitoring is set, only to non-POST methods and only on
  // exact paths, so health/ falls through to the listing.
  if (monitoring_ != nullptr && request.method != "POST") {
    if (path == "health") return monitoring_->Health();
    if (path == "metrics") return monitoring_->MetricsPage();
  }
  // Links in the WSDL and the listing use the request's scheme and Host, or localhost when Host is
  // empty.
  const std::string baseUrl = (request.secure ? "https://" : "http://") +
                              (request.host.empty() ? std::string("localhost") : request.host) +
                              "/";
  // The full target, query included, goes to the dispatcher, whose path lookup drops the query.
  // Non-POST requests to soap paths fall through to the listing.
  if (IStartsWith(path, "soap") && request.method == "POST") {
    SoapAnswer answer = dispatcher_.Dispatch(request.soapAction, request.target, request.body);
    return {answer.status, "text/xml; charset=utf-8", std::move(answer.body)};
  }
  if (IStartsWith(path, "wsdl")) {
    // The name is whatever follows "wsdl", with slashes trimmed, so both wsdl/IFoo/ and wsdlIFoo
    // give IFoo. An empty name shows the listing.
    std::string_view name = path.substr(4);
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    while (!name.empty() && name.back() == '/') name.remove_suffix(1);
    if (!name.empty()) {
      if (const InterfaceContract* iface = FindInterfaceByName(name))
        return {200, "text/xml; charset=utf-8", WriteWsdl(*iface, baseUrl)};
      return {404, "text/plain; charset=utf-8", "No port type named " + std::string(name)};
    }
  }
  return {200, "text/html; charset=utf-8", WriteServiceListing(baseUrl)};
}

void WebModule::LogFailure(std::string_view message, std::string_view body) const {
  // Nothing is written when errorLog_ is unset. Otherwise three lines share one stamp, and the
  // body is written with its passwords masked.
  if (!errorLog_) return;
  const std::string stamp = DayLog::Stamp();
  DayLog::Named("radod_log_")
      .WriteLines({stamp + " " + std::string(message),
                   stamp + " TWSWBBridge.DoCommandGet RequestInfo:", MaskPassword(body)});
}

}  // namespace radod::soap
