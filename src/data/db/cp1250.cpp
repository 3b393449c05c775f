// Code page 1250 (Central European) conversion table and the two directions.
#include "data/db/cp1250.h"

namespace radod::data::db {
namespace {

// Unicode code points of bytes 0x80-0xFF; 0 where the code page has no character.
constexpr char16_t kHigh[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Writes one code point as UTF-8 in one to three bytes, which covers every char16_t value; for
// example, 0x100 gives 0xC4 0x80.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string Cp1250ToUtf8(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    // Bytes below 0x80 pass through unchanged, and the reverse direction treats them the same way.
    if (b < 0x80) {
      out.push_back(ch);
      continue;
    }
    const char16_t c = kHigh[b - 0x80];
    // A byte with a 0 entry becomes U+FFFD, so this direction never fails.
    AppendUtf8(out, c ? c : 0xFFFD);
  }
  return out;
}

// Answers empty for malformed UTF-8, for truncated or four-byte sequences, and for any character
// absent from the table.
std::optional<std::string> Utf8ToCp1250(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    char32_t c = 0;
    size_t len = 0;
    // The lead byte fixes the length and the first payload bits: 110xxxxx starts two bytes and
    // 1110xxxx starts three. Four-byte leads and stray continuation bytes are refused.
    if (b < 0x80)
      c = b, len = 1;
    else if ((b & 0xE0) == 0xC0)
      c = b & 0x1F, len = 2;
    else if ((b & 0xF0) == 0xE0)
      c = b & 0x0F, len = 3;
    else
      return std::nullopt;
    if (i + len > text.size()) return std::nullopt;
    // Each continuation byte must match 10xxxxxx and adds six bits; for example, C4 80 gives (4 <<
    // 6) | 0 = 0x100.
    for (size_t k = 1; k < len; ++k) {
      const auto cont = static_cast<unsigned char>(text[i + k]);
      if ((cont & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (cont & 0x3F);
    }
    i += len;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    bool found = false;
    // A linear search of the 128 entries, where the byte written is 0x80 plus the index found.
    for (int k = 0; k < 128 && !found; ++k)
      if (kHigh[k] != 0 && kHigh[k] == c) {
        out.push_back(static_cast<char>(0x80 + k));
        found = true;
      }
    if (!found) return std::nullopt;
  }
  return out;
}

}  // namespace radod::data::db
