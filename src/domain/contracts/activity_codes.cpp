// Activity code lists read and bound.
#include "domain/contracts/activity_codes.h"

#include "common/errors.h"
#include "common/text.h"

namespace radod::domain {

std::string CheckedActivityCode(std::string_view code) {
  // Only ASCII letters pass, and the code must be exactly one byte, so "NU", "1" and any
  // multi-byte letter are refused.
  if (code.size() != 1 ||
      !((code[0] >= 'A' && code[0] <= 'Z') || (code[0] >= 'a' && code[0] <= 'z')))
    throw RadodError(ec::InvalidActivityCode, {code});
  return std::string(code);
}

std::vector<std::string> ParseActivityCodes(std::string_view list) {
  std::vector<std::string> codes;
  // A blank list gives no codes. A non-blank list with an empty entry, as in "N,,U", raises on
  // that entry.
  if (Trim(list).empty()) return codes;
  while (true) {
    const size_t comma = list.find(',');
    std::string_view entry = Trim(list.substr(0, comma));
    // One pair of quotes is stripped after trimming: "'N'" gives "N", but "''N''" leaves "'N'",
    // which is refused.
    if (entry.size() >= 2 && entry.front() == '\'' && entry.back() == '\'')
      entry = entry.substr(1, entry.size() - 2);
    codes.push_back(CheckedActivityCode(entry));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return codes;
}

void AddActivityIn(data::query::TUniQuery& query, std::string_view prefix,
                   const std::vector<std::string>& codes) {
  std::string line(prefix);
  line += "IN (";
  for (size_t i = 0; i < codes.size(); ++i)
    line += (i == 0 ? ":DJV" : ",:DJV") + std::to_string(i + 1);
  line += ")";
  query.AddSQL(line);
  for (size_t i = 0; i < codes.size(); ++i) query.SetParam("DJV" + std::to_string(i + 1), codes[i]);
}

}  // namespace radod::domain
