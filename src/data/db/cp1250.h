// Windows-1250 bytes to and from UTF-8, for the credentials file whose scrambled values are
// bytes of that code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace radod::data::db {

// Bytes without a character in the code page become U+FFFD.
std::string Cp1250ToUtf8(std::string_view bytes);
// Empty when the text holds a character the code page lacks or is not valid UTF-8.
std::optional<std::string> Utf8ToCp1250(std::string_view text);

}  // namespace radod::data::db
