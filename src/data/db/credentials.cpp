// Reading, descrambling and writing the KIV.INI credentials file.
#include "data/db/credentials.h"

#include <fstream>
#include <random>
#include <sstream>

#include "common/errors.h"
#include "common/text.h"
#include "data/db/cp1250.h"

namespace radod::data::db {
namespace {

// The first 20 bytes of every scrambled value are filler. ScrambleCredential writes them before
// the value, and DescrambleCredential drops them.
constexpr size_t kFiller = 20;
constexpr size_t kMaxValue = 100;  // characters of a value on a KIV.INI line
// Each byte takes two hex characters, so a 100-character line value holds 50 bytes. Less the 20
// filler bytes, that leaves 30 clear bytes.
constexpr size_t kMaxClear = kMaxValue / 2 - kFiller;

// A character that is not a hex digit counts as 0, so descrambling never fails on malformed text;
// it only yields different bytes.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Characters 10 to 109 of a line, trimmed.
std::string LineValue(std::string_view line) {
  // Index 9 is just past an eight-letter key and its one separator. At most kMaxValue characters
  // are taken from there, and a line too short to reach index 9 gives an empty value.
  if (line.size() <= 9) return {};
  return std::string(Trim(line.substr(9, kMaxValue)));
}

}  // namespace

// Each hex pair becomes one byte, XORed with the key character at the running index k modulo the
// key length. For example, 46 hex characters give 23 bytes: the first 20 are dropped and 3 are
// converted.
std::string DescrambleCredential(std::string_view text, std::string_view key) {
  // Falling back to the default key keeps key.size() non-zero for the modulo below.
  if (key.empty()) key = kDefaultCredentialKey;
  std::string bytes;
  size_t k = 0;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    // With an odd-length text, the last digit becomes the high half of a byte whose low half is 0.
    const int low = i + 1 < text.size() ? HexDigit(text[i + 1]) : 0;
    bytes.push_back(static_cast<char>((high * 16 + low) ^ key[k++ % key.size()]));
  }
  // A text of 20 bytes or fewer holds only filler, or nothing, so the value is empty.
  if (bytes.size() <= kFiller) return {};
  return Cp1250ToUtf8(std::string_view(bytes).substr(kFiller, kMaxValue));
}

std::string ScrambleCredential(std::string_view clearText, std::string_view key) {
  if (key.empty()) key = kDefaultCredentialKey;
  const auto bytes = Utf8ToCp1250(clearText);
  if (!bytes) throw RadodError(ec::DbCredentialCharacter);
  if (bytes->size() > kMaxClear) throw RadodError(ec::DbCredentialTooLong);
  std::random_device random;
  // The filler is drawn from '0' to 'z' anew on each call, so the same value scrambles differently
  // each time. Descrambling discards the filler either way.
  std::uniform_int_distribution<int> printable('0', 'z');
  std::string plain;
  for (size_t i = 0; i < kFiller; ++i) plain.push_back(static_cast<char>(printable(random)));
  plain += *bytes;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < plain.size(); ++i) {
    // The key index counts from the first filler byte, just as k does in DescrambleCredential, so
    // the two stay in step.
    const auto b = static_cast<unsigned char>(plain[i] ^ key[i % key.size()]);
    // The high half comes first, so a byte 0x3C is written as "3C".
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

std::optional<std::filesystem::path> FindCredentialsFile(const std::filesystem::path& exeDir) {
  std::filesystem::path dir = exeDir.lexically_normal();
  // A path with a trailing separator has an empty filename. Stepping to its parent names the same
  // folder without the separator, so the next level really is the folder above.
  if (!dir.has_filename() && dir.has_parent_path()) dir = dir.parent_path();
  for (int level = 0; level < 3; ++level) {
    const std::filesystem::path candidate = dir / kCredentialsFileName;
    // The error-code overload makes an unreadable folder count as not found instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists(candidate, ec)) return candidate;
    // A root's parent path is the root itself, so the search stops there even before three levels.
    if (!dir.has_parent_path() || dir.parent_path() == dir) break;
    dir = dir.parent_path();
  }
  return std::nullopt;
}

DbCredentials ReadDbCredentials(const std::filesystem::path& exeDir, std::string_view key) {
  const auto path = FindCredentialsFile(exeDir);
  if (!path) return {};
  std::ifstream file(*path, std::ios::binary);
  if (!file) return {};
  std::string userName, password, line;
  while (std::getline(file, line)) {
    // In binary mode a CRLF file keeps its '\r', which would otherwise end up in the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view trimmed = Trim(line);
    // The key is the first 8 characters upper-cased, so lower-case keys match too. A later line
    // with the same key overrides an earlier one.
    const std::string lineKey = ToUpperAscii(trimmed.substr(0, 8));
    if (lineKey == "USERNAME") userName = LineValue(trimmed);
    if (lineKey == "PASSWORD") password = LineValue(trimmed);
  }
  // A missing line leaves an empty text, which descrambles to an empty value.
  return {DescrambleCredential(userName, key), DescrambleCredential(password, key)};
}

std::string CredentialsFileText(std::string_view userName, std::string_view password,
                                std::string_view key) {
  // The 9-character prefixes match LineValue's offset of 9. Each ScrambleCredential call may throw
  // for a character outside the code page or a value over 30 bytes.
  return "USERNAME=" + ScrambleCredential(userName, key) +
         "\r\nPASSWORD=" + ScrambleCredential(password, key) + "\r\n";
}

}  // namespace radod::data::db
