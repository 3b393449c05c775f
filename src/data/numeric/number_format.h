// The server's number format for texts that people and the desktop clients read and write:
// "," as the decimal separator and "." for thousands grouping (1.234,56).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace radod::numeric {

inline constexpr char kDecimalSeparator = ',';
inline constexpr char kThousandSeparator = '.';

// A number that arrives as text: every "." is removed first, then the text is read with ","
// as the decimal separator (1.234,56 gives 1234.56). Empty when it is not a number.
std::optional<double> ParseServerNumber(std::string_view text);

// A number in the server's format without grouping: optional sign, digits, "," and decimals,
// optional exponent; blanks around it are allowed. Empty when it is not one (a "." included).
std::optional<double> TryStrToFloat(std::string_view text);

// Formats with a number mask: "0" is a digit that is always written, "#" a digit written
// when significant, "." the place of the decimal separator, a "," anywhere in the integer
// part switches on thousands grouping; up to three sections separated by ";" (positive,
// negative, zero); text in quotes and other characters before or after the digits are copied.
// The result uses the server's separators: FormatFloat("#,##0.00", 1234.5) is "1.234,50".
std::string FormatFloat(std::string_view mask, double value);

}  // namespace radod::numeric
