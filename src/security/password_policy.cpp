// Password character classes and case folding on UTF-8 text.
#include "security/password_policy.h"

#include <vector>

namespace radod::security {
namespace {

// Decodes one UTF-8 sequence at pos; invalid bytes come back as themselves.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
  const auto b = static_cast<unsigned char>(s[pos]);
  // The lead byte gives the number of continuation bytes: 0xF0 and up three, 0xE0 two, 0xC0 one,
  // anything lower none; a sequence that would run past the end is read as its lead byte alone.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  if (extra && pos + extra >= s.size()) extra = 0;
  // The lead byte keeps only its payload bits: for "č" (C4 8D) that is 0xC4 & 0x1F = 0x04, then
  // (0x04 << 6) | 0x0D = 0x10D.
  char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
  for (int i = 1; i <= extra; ++i) {
    const auto c = static_cast<unsigned char>(s[pos + i]);
    if ((c & 0xC0) != 0x80) {
      // Only one byte is consumed, so the byte that broke the sequence is read again as the next
      // character.
      ++pos;
      return b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  pos += 1 + extra;
  return cp;
}

// A lone decoded byte of 0x80 or more comes out as two bytes, for example 0xC4 as C3 84, so
// folding can make the text longer.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

constexpr char32_t kLowerExtra[] = {U'ć', U'č', U'ž', U'š', U'đ'};
constexpr char32_t kUpperExtra[] = {U'Ć', U'Č', U'Ž', U'Š', U'Đ'};

bool OneOf(char32_t cp, const char32_t (&set)[5]) {
  for (char32_t c : set)
    if (c == cp) return true;
  return false;
}

char32_t ToUpper(char32_t cp) {
  if (cp >= U'a' && cp <= U'z') return cp - 32;
  // These letters sit 0x20 above their capitals; 0xF7 is left as it is.
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;
  if (cp == 0xFF) return 0x178;
  const bool oddLower = (cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177);
  const bool evenLower = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
  // In these ranges capitals and small letters alternate, so a small letter is one above its
  // capital: č 0x10D (odd, first range) becomes 0x10C, and ž 0x17E (even, second range) becomes
  // 0x17D.
  if ((oddLower && cp % 2 == 1) || (evenLower && cp % 2 == 0)) return cp - 1;
  return cp;
}

}  // namespace

bool CheckPasswordCharacters(std::string_view password, bool needLower, bool needDigit,
                             bool needSpecial, bool needUpper) {
  bool lower = false, upper = false, special = false, digit = false;
  for (size_t pos = 0; pos < password.size();) {
    const char32_t cp = NextCodePoint(password, pos);
    lower |= (cp >= U'a' && cp <= U'z') || OneOf(cp, kLowerExtra);
    upper |= (cp >= U'A' && cp <= U'Z') || OneOf(cp, kUpperExtra);
    digit |= cp >= U'0' && cp <= U'9';
    // Only ASCII punctuation counts; a space and any letter outside the listed ones belong to no
    // class.
    special |= (cp >= 33 && cp <= 47) || (cp >= 58 && cp <= 64) || (cp >= 91 && cp <= 96) ||
               (cp >= 123 && cp <= 126);
  }
  return (!needLower || lower) && (!needDigit || digit) && (!needSpecial || special) &&
         (!needUpper || upper);
}

std::string PasswordClassMessage(bool needLower, bool needUpper, bool needSpecial, bool needDigit) {
  std::vector<std::string> classes;
  if (needLower) classes.emplace_back("malo črko");
  if (needUpper) classes.emplace_back("veliko črko");
  if (needSpecial) classes.emplace_back("znak");
  if (needDigit) classes.emplace_back("številko");
  std::string list;
  for (size_t i = 0; i < classes.size(); ++i) {
    // ", " comes between classes and " in " before the last: lower and digit give "malo črko in
    // številko", and three classes give "malo črko, veliko črko in znak".
    if (i > 0) list += (i + 1 == classes.size()) ? " in " : ", ";
    list += classes[i];
  }
  return "Novo geslo ni ustrezno, vsebovati mora vsaj 1 " + list + ".";
}

std::string FoldPasswordCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) AppendUtf8(out, ToUpper(NextCodePoint(text, pos)));
  return out;
}

size_t PasswordLength(std::string_view text) {
  size_t count = 0;
  // Each invalid byte counts as one character, because NextCodePoint consumes it alone.
  for (size_t pos = 0; pos < text.size(); ++count) NextCodePoint(text, pos);
  return count;
}

}  // namespace radod::security
