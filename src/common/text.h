// Small text helpers shared by every layer: trimming, case-insensitive comparison,
// strict integer conversion.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace radod {

std::string_view Trim(std::string_view text);
std::string ToUpperAscii(std::string_view text);
bool IEquals(std::string_view a, std::string_view b);
bool IStartsWith(std::string_view text, std::string_view prefix);
// Whole text as a decimal integer (optional sign, no blanks); empty when it is not one.
std::optional<int64_t> TryParseInt(std::string_view text);
// The count decimal digits at pos as a number; false when the text is shorter or another
// character stands there.
bool ReadFixedDigits(std::string_view text, size_t pos, size_t count, int& out);
// As TryParseInt, but raises ecInvalidInteger naming the text.
int64_t StrToInt(std::string_view text);

}  // namespace radod
