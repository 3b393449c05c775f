// The small XML element writers and readers of the portal protocol.
#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "common/date_time.h"

namespace radod::datapacket {

// "&", double quote, "<" and ">" as entities; nothing else.
std::string XmlEscape(std::string_view text);
// "<name>" + escaped text + "</name>" when the text is not empty or always is set; else "".
std::string XmlElement(std::string_view name, std::string_view text, bool always);
// The number text ("0" when empty and zeroWhenEmpty is set) with its first "," turned into
// "."; the element is written even when empty, not escaped.
std::string XmlNumberElement(std::string_view name, std::string_view numberText,
                             bool zeroWhenEmpty);
// "" for the zero date, otherwise the date formatted.
std::string FormatDateOrEmpty(std::string_view format, DateTime date);
std::string XmlDateElement(std::string_view name, std::string_view format, bool always,
                           DateTime date);

// Text of the first direct child element of that name; the default when the name is empty
// or there is no such child.
std::string NodeText(const pugi::xml_node& node, std::string_view name,
                     std::string_view defaultValue);
// The child's text as a decimal integer; the default when empty or not one.
int64_t NodeInt(const pugi::xml_node& node, std::string_view name, int64_t defaultValue);
// The child's text with its first "." read as the decimal separator, as a number in the
// server's number format; the default when empty or not a number.
double NodeFloat(const pugi::xml_node& node, std::string_view name, double defaultValue);
// Year from characters 1-4, month 6-7, day 9-10 of the child's text; the default when empty
// or not a valid date.
DateTime NodeDate(const pugi::xml_node& node, std::string_view name, DateTime defaultValue);
// "true" and "false" exactly; anything else the default.
bool NodeBool(const pugi::xml_node& node, std::string_view name, bool defaultValue);
// The non-empty values of all direct children of that name, each in single quotes with inner
// quotes doubled, joined with ","; the default when there is none.
std::string NodeList(const pugi::xml_node& node, std::string_view name,
                     std::string_view defaultValue);

}  // namespace radod::datapacket
