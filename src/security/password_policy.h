// The password rules that need no database: character classes of a new password, the message
// that names the required classes, and the letter-case folding used when passwords compare
// without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace radod::security {

// True when every required class occurs at least once. Classes: lower-case letters a-z ć č ž
// š đ; upper-case letters A-Z Ć Č Ž Š Đ; special characters of codes 33-47, 58-64, 91-96,
// 123-126; digits 0-9.
bool CheckPasswordCharacters(std::string_view password, bool needLower, bool needDigit,
                             bool needSpecial, bool needUpper);

// "Novo geslo ni ustrezno, vsebovati mora vsaj 1 " + the required classes + ".".
std::string PasswordClassMessage(bool needLower, bool needUpper, bool needSpecial, bool needDigit);

// Upper case of a UTF-8 text for the letters of the Central European code page.
std::string FoldPasswordCase(std::string_view text);

// Length of a password in characters (the policy's minimum counts characters).
size_t PasswordLength(std::string_view text);

}  // namespace radod::security
