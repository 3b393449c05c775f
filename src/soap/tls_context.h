// The server's TLS context: the certificate chain and private key of the listening port, read
// from PEM files, with TLS 1.2 as the lowest version.
#pragma once

#include <boost/asio/ssl/context.hpp>
#include <filesystem>
#include <memory>

namespace radod::soap {

// Raises ecTlsFilesIncomplete when only one file is named, ecTlsCertificate when the chain
// cannot be read, ecTlsPrivateKey when the key cannot be read and ecTlsKeyPair when the key
// does not belong to the certificate.
std::unique_ptr<boost::asio::ssl::context> MakeServerTlsContext(
    const std::filesystem::path& certificateChain, const std::filesystem::path& privateKey);

}  // namespace radod::soap
