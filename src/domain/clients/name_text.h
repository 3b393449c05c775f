// Character-wise helpers for names in UTF-8: the first n characters of a text and the capital
// letters of the code page's Latin letters (names of contracts are written in capitals).
#pragma once

#include <string>
#include <string_view>

namespace radod::domain {

// The first count characters (not bytes) of a UTF-8 text.
std::string FirstCharacters(std::string_view text, size_t count);
// The text with every Latin letter of the code page (ASCII, Latin-1 and Latin Extended-A:
// č, š, ž, ć, đ, ...) in capitals; other characters stay as they are.
std::string UpperCaseName(std::string_view text);

}  // namespace radod::domain
