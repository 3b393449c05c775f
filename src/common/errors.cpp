// Message formatting for the exception hierarchy.
#include "common/errors.h"

namespace radod {

// Arguments are appended verbatim and never rescanned, so a "%s" inside an argument stays literal.
// Placeholders beyond the arguments become empty ("%s of %s" with {"a"} gives "a of "), extra
// arguments are ignored, and a '%' before any other character or at the end is copied.
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 32);
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      if (pattern[i + 1] == 's') {
        if (next != args.end()) out.append(*next++);
        ++i;
        continue;
      }
      if (pattern[i + 1] == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
    }
    out.push_back(pattern[i]);
  }
  return out;
}

}  // namespace radod
