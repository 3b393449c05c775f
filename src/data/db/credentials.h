// The credentials file KIV.INI: scrambled database user name and password, found beside the
// executable or one or two folders above it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace radod::data::db {

struct DbCredentials {
  std::string userName;  // clear text, UTF-8
  std::string password;
};

inline constexpr std::string_view kCredentialsFileName = "KIV.INI";
// The scrambling key of the file format; callers may pass another one from their settings.
inline constexpr std::string_view kDefaultCredentialKey = "qzv";

// Hex pairs XOR the key's characters in turn; the first 20 characters are filler, at most 100
// follow. The characters are code page 1250 bytes; the answer is UTF-8.
std::string DescrambleCredential(std::string_view text,
                                 std::string_view key = kDefaultCredentialKey);
// The inverse: random filler, then the value (UTF-8, at most 30 characters of code page 1250,
// which is what fits the 100 characters a KIV.INI line carries), as upper-case hex.
std::string ScrambleCredential(std::string_view clearText,
                               std::string_view key = kDefaultCredentialKey);

// The first of exeDir/KIV.INI, its parent's and its grandparent's that exists.
std::optional<std::filesystem::path> FindCredentialsFile(const std::filesystem::path& exeDir);
// Reads and descrambles USERNAME and PASSWORD; empty values when no file is found or it
// cannot be read.
DbCredentials ReadDbCredentials(const std::filesystem::path& exeDir,
                                std::string_view key = kDefaultCredentialKey);
// The text of a KIV.INI file with the scrambled values (for the server's set-up).
std::string CredentialsFileText(std::string_view userName, std::string_view password,
                                std::string_view key = kDefaultCredentialKey);

}  // namespace radod::data::db
