// Loading and checking the certificate chain and key; the reasons come from OpenSSL.
#include "soap/tls_context.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <fstream>

#include "common/errors.h"

namespace radod::soap {
namespace {

namespace ssl = boost::asio::ssl;

// Why a file cannot be used: unreadable, or OpenSSL's reason for its content.
std::string Reason(const std::filesystem::path& file, const boost::system::error_code& error) {
  // Unreadability is checked first, so a missing file gets a plain reason rather than OpenSSL's.
  // The error queue is cleared after peeking so later checks start empty.
  if (!std::ifstream(file).good()) return "the file cannot be read";
  const unsigned long code = ERR_peek_last_error();
  ERR_clear_error();
  if (code != 0) {
    const char* reason = ERR_reason_error_string(code);
    if (reason != nullptr) return reason;
  }
  // This is the fallback when OpenSSL left no error code or no reason text.
  return error.message();
}

}  // namespace

std::unique_ptr<ssl::context> MakeServerTlsContext(const std::filesystem::path& certificateChain,
                                                   const std::filesystem::path& privateKey) {
  // Both paths are required; naming only one raises TlsFilesIncomplete.
  if (certificateChain.empty() || privateKey.empty()) throw RadodError(ec::TlsFilesIncomplete);
  auto context = std::make_unique<ssl::context>(ssl::context::tls_server);
  // SSLv2, SSLv3, TLS 1.0 and TLS 1.1 are disabled, leaving TLS 1.2 as the lowest version;
  // single_dh_use takes a fresh DH key for each handshake.
  context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                       ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 |
                       ssl::context::single_dh_use);
  boost::system::error_code error;
  // The queue is cleared before loading so that Reason only sees errors raised by these two loads.
  ERR_clear_error();
  context->use_certificate_chain_file(certificateChain.string(), error);
  if (error)
    throw RadodError(ec::TlsCertificate,
                     {certificateChain.string(), Reason(certificateChain, error)});
  context->use_private_key_file(privateKey.string(), ssl::context::pem, error);
  if (error) throw RadodError(ec::TlsPrivateKey, {privateKey.string(), Reason(privateKey, error)});
  // Checks that the key matches the certificate's public key. The queue is cleared because the
  // message names both files instead of an OpenSSL reason.
  if (SSL_CTX_check_private_key(context->native_handle()) != 1) {
    ERR_clear_error();
    throw RadodError(ec::TlsKeyPair, {privateKey.string(), certificateChain.string()});
  }
  return context;
}

}  // namespace radod::soap
