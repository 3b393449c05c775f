// Reading INI-format text files: the lines of one section, and values by key.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace radod {

// Every non-empty, non-comment line of [section] (section name without regard to case),
// trimmed, in file order. A missing file or section gives an empty list.
std::vector<std::string> ReadIniSection(const std::filesystem::path& file, std::string_view section);

// The names of all sections of the file, in file order.
std::vector<std::string> ReadIniSectionNames(const std::filesystem::path& file);

// The value of "name=value" lines: the first line whose name matches without regard to case;
// empty when there is none.
std::string IniValue(const std::vector<std::string>& lines, std::string_view name);

}  // namespace radod
