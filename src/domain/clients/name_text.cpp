// UTF-8 truncation by characters and capitals of Latin letters.
#include "domain/clients/name_text.h"

namespace radod::domain {
namespace {

// Length in bytes of the UTF-8 sequence that starts with the byte (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
  // Lead bytes F0–F7 start four-byte sequences, E0–EF three and C0–DF two; F8 and above and
  // continuation bytes 80–BF count as one byte.
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

char32_t UpperOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  // Latin-1 lower-case letters E0–FE move down by 0x20, except F7; FF stays as it is.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c >= 0x100 && c <= 0x137) return c & ~char32_t{1};          // pairs: upper even, lower odd
  // E.g. ľ 0x13E is even, so it becomes 0x13D Ľ.
  if (c >= 0x139 && c <= 0x148) return (c % 2 == 0) ? c - 1 : c;  // pairs: upper odd
  if (c >= 0x14A && c <= 0x177) return c & ~char32_t{1};
  // E.g. ž 0x17E becomes Ž 0x17D.
  if (c >= 0x179 && c <= 0x17E) return (c % 2 == 0) ? c - 1 : c;
  return c;
}

// Writes at most three bytes, which covers every value UpperOf returns for the two-byte inputs
// decoded below.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string FirstCharacters(std::string_view text, size_t count) {
  if (text.size() <= count) return std::string(text);  // never more characters than bytes
  size_t pos = 0;
  // Stops early if the text runs out; a sequence cut off by the end is clipped by the min below.
  for (size_t n = 0; n < count && pos < text.size(); ++n)
    pos += SequenceLength(static_cast<unsigned char>(text[pos]));
  return std::string(text.substr(0, std::min(pos, text.size())));
}

std::string UpperCaseName(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const size_t length = SequenceLength(lead);
    // Only complete two-byte sequences are decoded and upcased; e.g. č C4 8D (0x10D) becomes
    // 0x10C, written as C4 8C.
    if (length == 2 && pos + 1 < text.size()) {
      const char32_t c =
          (char32_t{lead & 0x1Fu} << 6) | (static_cast<unsigned char>(text[pos + 1]) & 0x3Fu);
      AppendUtf8(out, UpperOf(c));
    } else if (length == 1) {
      out += lead < 0x80 ? static_cast<char>(UpperOf(lead)) : static_cast<char>(lead);
    } else {
      // Three- and four-byte sequences and a two-byte lead at the very end are copied unchanged;
      // substr clips at the end.
      out.append(text.substr(pos, length));
    }
    pos += length;
  }
  return out;
}

}  // namespace radod::domain
