// Content texts of action-log entries and the secret columns they leave out.
#include "security/actionlog/row_content.h"

#include "common/text.h"

namespace radod::security {
namespace {

constexpr std::string_view kSeparator = "#|";

}  // namespace

bool IsSecretField(std::string_view table, std::string_view field) {
  const std::string_view t = Trim(table);
  // GSL is secret only in USR and USR_GSL. The table name is trimmed before the check; the field
  // name is not.
  return IEquals(field, "GSL") && (IEquals(t, "USR") || IEquals(t, "USR_GSL"));
}

std::string RowContent(const data::DataSet& dataSet, const std::vector<std::string>& tables) {
  std::string out;
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    const data::FieldDef& def = dataSet.Fields()[static_cast<size_t>(i)];
    bool secret = false;
    // A field is left out if it is secret under any of the given table names.
    for (const std::string& table : tables) secret = secret || IsSecretField(table, def.name);
    if (secret) continue;
    // Each field is written as value, separator, name, separator: an ID of 7 and a NAME of Ann
    // give "7#|ID#|Ann#|NAME#|".
    out += data::FieldText(def, dataSet.Get(i));
    out += kSeparator;
    out += def.name;
    out += kSeparator;
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> ParseRowContent(std::string_view content) {
  std::vector<std::string> pieces;
  while (!content.empty()) {
    // The trailing separator empties the rest, so "7#|ID#|" gives the pieces "7" and "ID" and no
    // empty piece.
    const size_t end = content.find(kSeparator);
    pieces.emplace_back(content.substr(0, end));
    if (end == std::string_view::npos) break;
    content.remove_prefix(end + kSeparator.size());
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  // Pieces are paired as (value, name); an odd last piece is dropped.
  for (size_t i = 0; i + 1 < pieces.size(); i += 2) pairs.emplace_back(pieces[i], pieces[i + 1]);
  return pairs;
}

std::string CutToWidth(std::string_view text, int width) {
  // A width of zero or less means the column has no limit.
  if (width <= 0) return std::string(text);
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Continuation bytes are not counted, so a UTF-8 character is never split: "čas" at width 2
    // gives "ča", three bytes.
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte of the current character
    if (characters == static_cast<size_t>(width)) return std::string(text.substr(0, i));
    ++characters;
  }
  return std::string(text);
}

}  // namespace radod::security
