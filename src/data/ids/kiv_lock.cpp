// Lock paths and the order lock.
#include "data/ids/kiv_lock.h"

#include "common/errors.h"

namespace radod::data::ids {
namespace {

// Joins the first count levels with ";". A count above the number of levels joins them all, so
// KindText of a level deeper than the kinds repeats the full kind text, and a count of 0 gives "".
std::string JoinLevels(const std::vector<std::string>& levels, size_t count) {
  std::string out;
  for (size_t i = 0; i < count && i < levels.size(); ++i) {
    if (i > 0) out += ';';
    out += levels[i];
  }
  return out;
}

}  // namespace

// Example: `"a;b";c` gives the levels `a;b` and `c`. Empty text gives no levels, but "a;" gives
// "a" and an empty last level. Text after a closing quote, up to the next ";", is appended to the
// same level.
std::vector<std::string> SplitLockLevels(std::string_view text) {
  std::vector<std::string> levels;
  if (text.empty()) return levels;
  size_t i = 0;
  while (true) {
    std::string level;
    if (i < text.size() && text[i] == '"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            level += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        level += text[i++];
      }
    }
    while (i < text.size() && text[i] != ';') level += text[i++];
    levels.push_back(std::move(level));
    if (i >= text.size()) break;
    ++i;  // the ";"
  }
  return levels;
}

TLockInfo::TLockInfo(std::string_view kinds, std::string_view keys)
    : kinds_(SplitLockLevels(kinds)), keys_(SplitLockLevels(keys)) {
  // Only empty key text gives no levels here; ";" gives two empty levels and passes.
  if (keys_.empty()) throw RadodError(ec::BatchLockEmptyPath, {kinds});
}

std::string TLockInfo::KindText(size_t level) const { return JoinLevels(kinds_, level); }

std::string TLockInfo::KeyText(size_t level) const { return JoinLevels(keys_, level); }

void TNarocilaLock::Refresh() {
  // The base clears the list first, so repeated Refresh calls still leave one path.
  TBaseKivLock::Refresh();
  AddPath("Naročila");
}

}  // namespace radod::data::ids
