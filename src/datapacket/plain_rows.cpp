// The plain-row reader: a scan of the ROWDATA text with the entities of XML decoded.
#include "datapacket/plain_rows.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace radod::datapacket {
namespace {

enum CharClass : uint8_t { kNameStart = 1, kNameChar = 2, kValueStop = 4, kSpace = 8 };

constexpr auto kClasses = [] {
  std::array<uint8_t, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c) table[c] = kNameStart | kNameChar;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = kNameStart | kNameChar;
  for (int c = '0'; c <= '9'; ++c) table[c] = kNameChar;
  table['_'] = kNameStart | kNameChar;
  table['-'] = table['.'] = kNameChar;
  table['"'] = table['&'] = table['<'] = table[0] = kValueStop;
  table[' '] = table['\t'] = table['\r'] = table['\n'] = kSpace;
  return table;
}();

bool Is(char c, CharClass cls) { return (kClasses[static_cast<unsigned char>(c)] & cls) != 0; }

bool IsPlainName(std::string_view name) {
  if (name.empty() || !Is(name[0], kNameStart)) return false;
  for (const char c : name)
    if (!Is(c, kNameChar)) return false;
  return true;
}

// The first '"', '&', '<' or NUL from `at` on; `end` (readable, a '<') when there is none before.
const char* FindValueStop(const char* at, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i amp = _mm_set1_epi8('&');
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i nul = _mm_setzero_si128();
  while (end - at >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, amp)),
                     _mm_or_si128(_mm_cmpeq_epi8(chunk, lt), _mm_cmpeq_epi8(chunk, nul)));
    if (const int mask = _mm_movemask_epi8(hits)) return at + __builtin_ctz(mask);
    at += 16;
  }
#endif
  while (at != end && !Is(*at, kValueStop)) ++at;
  return at;
}

// Whether the text at `at`, with `room` characters before the end, continues with `tail`.
bool Continues(const char* at, size_t room, const char* tail) {
  size_t i = 0;
  for (; tail[i] != '\0'; ++i)
    if (i >= room || at[i] != tail[i]) return false;
  return true;
}

// The character an entity at `at` (an '&') stands for and the entity's length; 0 for any other
// text.
size_t DecodeEntity(const char* at, const char* end, char& out) {
  const size_t room = static_cast<size_t>(end - at);
  switch (at[1]) {  // readable: `end` is a '<' after the '&'
    case 'l':
      out = '<';
      return Continues(at, room, "&lt;") ? 4 : 0;
    case 'g':
      out = '>';
      return Continues(at, room, "&gt;") ? 4 : 0;
    case 'a':
      if (Continues(at, room, "&amp;")) {
        out = '&';
        return 5;
      }
      out = '\'';
      return Continues(at, room, "&apos;") ? 6 : 0;
    case 'q':
      out = '"';
      return Continues(at, room, "&quot;") ? 6 : 0;
    case '#': {
      int code = 0;
      size_t pos = 2;
      while (pos < room && pos < 8 && at[pos] >= '0' && at[pos] <= '9')
        code = code * 10 + (at[pos++] - '0');
      if (pos == 2 || pos >= room || at[pos] != ';' || code < 1 || code > 127) return 0;
      out = static_cast<char>(code);
      return pos + 1;
    }
    default:
      return 0;
  }
}

// Whether the text at `at` starts with the key; `at` has room for the key.
bool StartsWith(const char* at, std::string_view key) {
  size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    uint64_t a, b;
    std::memcpy(&a, at + i, 8);
    std::memcpy(&b, key.data() + i, 8);
    if (a != b) return false;
  }
  for (; i < key.size(); ++i)
    if (at[i] != key[i]) return false;
  return true;
}

// The value from `at` (after its opening quote) to its closing quote, with entities decoded into
// `scratch` when it has any; `at` moves past the closing quote. False for a value that is not
// plain.
bool ReadValue(const char*& at, const char* end, std::string& scratch, std::string_view& value) {
  const char* stop = FindValueStop(at, end);
  if (*stop == '"' && stop != end) {
    value = std::string_view(at, static_cast<size_t>(stop - at));
    at = stop + 1;
    return true;
  }
  scratch.clear();
  while (true) {
    scratch.append(at, stop);
    if (stop == end || *stop == '<' || *stop == '\0') return false;
    if (*stop == '"') break;
    char decoded = 0;
    const size_t length = DecodeEntity(stop, end, decoded);
    if (length == 0) return false;
    scratch.push_back(decoded);
    at = stop + length;
    stop = FindValueStop(at, end);
  }
  value = scratch;
  at = stop + 1;
  return true;
}

}  // namespace

std::optional<RowDataSpan> FindRowData(std::string_view text) {
  const size_t open = text.find("<ROWDATA>");
  if (open == std::string_view::npos) return std::nullopt;
  const size_t close = text.rfind("</ROWDATA>");
  if (close == std::string_view::npos || close < open + 9) return std::nullopt;
  return RowDataSpan{open + 1, open + 9, close};
}

size_t CountRowMarks(std::string_view text, const RowDataSpan& span) {
  size_t count = 0;
  const char* at = text.data() + span.contentBegin;
  const char* const end = text.data() + span.contentEnd;
  while ((at = static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(end - at))))) {
    ++count;
    ++at;
  }
  return count;
}

bool ReadPlainRows(std::string_view text, const RowDataSpan& span, RowAssembler& rows) {
  // Each field's name with '="' after it, or "" when the name is not plain.
  const std::vector<data::FieldDef>& fields = rows.Fields();
  std::vector<std::string> keys;
  keys.reserve(fields.size());
  for (const data::FieldDef& def : fields)
    keys.push_back(IsPlainName(def.name) ? def.name + "=\"" : std::string());

  const char* at = text.data() + span.contentBegin;
  const char* const end = text.data() + span.contentEnd;  // at "</ROWDATA>"
  std::string scratch;
  while (true) {
    while (at != end && Is(*at, kSpace)) ++at;
    if (at == end) return true;
    if (end - at < 6 || std::memcmp(at, "<ROW", 4) != 0) return false;
    at += 4;
    rows.BeginRow();
    while (*at != '/') {
      if (*at != ' ') return false;
      ++at;
      const size_t next = rows.NextField();
      const bool inOrder = next < keys.size() && !keys[next].empty() &&
                           static_cast<size_t>(end - at) > keys[next].size() &&
                           StartsWith(at, keys[next]);
      std::string_view name;
      if (inOrder) {
        at += keys[next].size();
      } else {
        const char* nameBegin = at;
        if (!Is(*at, kNameStart)) return false;
        while (Is(*at, kNameChar)) ++at;  // stops at the latest at `end`
        if (at[0] != '=' || at[1] != '"') return false;
        name = std::string_view(nameBegin, static_cast<size_t>(at - nameBegin));
        at += 2;
      }
      std::string_view value;
      if (!ReadValue(at, end, scratch, value)) return false;
      if (!(inOrder ? rows.NextFieldValue(value) : rows.Attribute(name, value))) return false;
    }
    if (at[1] != '>') return false;
    at += 2;
    rows.EndRow();
  }
}

}  // namespace radod::datapacket
