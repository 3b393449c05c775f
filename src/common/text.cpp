// Text helpers.
#include "common/text.h"

#include <charconv>

#include "common/errors.h"

namespace radod {

// Every byte at or below the space character counts as blank, so control characters are trimmed
// too. The cast to unsigned char keeps bytes above 127 from being treated as blank. An all-blank
// text gives an empty view.
std::string_view Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  // Only the ASCII letters a–z change, and every other byte is copied as it is.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool IEquals(std::string_view a, std::string_view b) {
  // Case folding here is ASCII only. Texts of different lengths can never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

bool IStartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && IEquals(text.substr(0, prefix.size()), prefix);
}

std::optional<int64_t> TryParseInt(std::string_view text) {
  // The plus sign is removed here because from_chars accepts a leading minus but not a plus. A
  // lone "+" then becomes empty and yields nullopt.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  const auto [ptr, err] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Overflow of int64_t and any trailing character make the parse fail. For example, "12a" stops
  // at 'a'.
  if (err != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

bool ReadFixedDigits(std::string_view text, size_t pos, size_t count, int& out) {
  if (pos + count > text.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    // On a non-digit, out keeps the digits read so far: "12x" with count 3 leaves 12 and returns
    // false. A count of 0 returns true with 0.
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

int64_t StrToInt(std::string_view text) {
  if (auto v = TryParseInt(text)) return *v;
  throw RadodError(ec::InvalidInteger, {text});
}

}  // namespace radod
