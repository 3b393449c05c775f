// INI files, read line by line.
#include "common/ini_file.h"

#include <fstream>

#include "common/text.h"

namespace radod {
namespace {

// Calls onLine(section, line) for every meaningful line of the file.
template <typename F>
void ScanIni(const std::filesystem::path& file, F onLine) {
  // A missing or unreadable file makes the first getline fail, so no line is reported.
  std::ifstream in(file, std::ios::binary);
  std::string raw, section;
  bool first = true;
  while (std::getline(in, raw)) {
    std::string_view line = Trim(raw);
    // Only the first line can carry the byte order mark.
    if (first && line.starts_with("\xEF\xBB\xBF")) line = Trim(line.substr(3));  // UTF-8 BOM
    first = false;
    // Blank lines and lines starting with ';' or '#' never reach onLine, so a content line passed
    // on is never empty.
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    // A header is reported as an empty line; the callers rely on that to tell headers from
    // content. Lines before any header belong to the section "".
    if (line.front() == '[' && line.back() == ']') {
      section = std::string(Trim(line.substr(1, line.size() - 2)));
      onLine(section, std::string_view());
      continue;
    }
    onLine(section, line);
  }
}

}  // namespace

std::vector<std::string> ReadIniSection(const std::filesystem::path& file, std::string_view section) {
  std::vector<std::string> lines;
  ScanIni(file, [&](const std::string& s, std::string_view line) {
    // Repeated headers of the same section add their lines too, in file order.
    if (!line.empty() && IEquals(s, section)) lines.emplace_back(line);
  });
  return lines;
}

std::vector<std::string> ReadIniSectionNames(const std::filesystem::path& file) {
  std::vector<std::string> names;
  ScanIni(file, [&](const std::string& s, std::string_view line) {
    // A section named more than once appears once for each header.
    if (line.empty()) names.push_back(s);
  });
  return names;
}

std::string IniValue(const std::vector<std::string>& lines, std::string_view name) {
  for (const std::string& line : lines) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Splits at the first '=', so the value may contain '=': "A = b=c" gives name "A" and value
    // "b=c".
    if (IEquals(Trim(std::string_view(line).substr(0, eq)), name))
      return std::string(Trim(std::string_view(line).substr(eq + 1)));
  }
  return {};
}

}  // namespace radod
