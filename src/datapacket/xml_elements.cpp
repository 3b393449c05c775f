// The portal protocol's XML element writers and readers.
#include "datapacket/xml_elements.h"

#include <cstring>

#include "common/text.h"
#include "data/numeric/number_format.h"
#include "data/value.h"

namespace radod::datapacket {
namespace {

// Only element children are considered, and names compare exactly. An empty node means no match
// was found.
pugi::xml_node ChildElement(const pugi::xml_node& node, std::string_view name) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && name == child.name()) return child;
  return {};
}

// Reads exactly count digits starting at from into out. It fails on a text that is too short or on
// any non-digit, so no sign is accepted. For "0042" with from 0 and count 4, out is 42.
bool ReadNumber(std::string_view text, size_t from, size_t count, int& out) {
  if (from + count > text.size()) return false;
  out = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

// Each of the four characters expands to its entity. Every other byte, apostrophes and non-ASCII
// bytes included, is copied as it is.
std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string XmlElement(std::string_view name, std::string_view text, bool always) {
  // With always set, an empty text still yields "<name></name>".
  if (text.empty() && !always) return {};
  std::string out = "<";
  out += name;
  out += ">";
  out += XmlEscape(text);
  out += "</";
  out += name;
  out += ">";
  return out;
}

std::string XmlNumberElement(std::string_view name, std::string_view numberText,
                             bool zeroWhenEmpty) {
  // Only the first comma changes, so "1234,50" becomes "1234.50". With zeroWhenEmpty an empty text
  // gives "0"; otherwise the element is empty.
  std::string text(numberText.empty() && zeroWhenEmpty ? "0" : numberText);
  if (const size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
  return "<" + std::string(name) + ">" + text + "</" + std::string(name) + ">";
}

std::string FormatDateOrEmpty(std::string_view format, DateTime date) {
  return date == data::ZeroDate() ? std::string() : FormatDateTime(format, date);
}

std::string XmlDateElement(std::string_view name, std::string_view format, bool always,
                           DateTime date) {
  return XmlElement(name, FormatDateOrEmpty(format, date), always);
}

std::string NodeText(const pugi::xml_node& node, std::string_view name,
                     std::string_view defaultValue) {
  if (name.empty()) return std::string(defaultValue);
  const pugi::xml_node child = ChildElement(node, name);
  if (!child) return std::string(defaultValue);
  // Returns the child's text content, which is empty when the child has none.
  return child.text().get();
}

int64_t NodeInt(const pugi::xml_node& node, std::string_view name, int64_t defaultValue) {
  // An absent or empty child yields the empty string, which does not parse, so the default is
  // returned.
  return TryParseInt(NodeText(node, name, "")).value_or(defaultValue);
}

double NodeFloat(const pugi::xml_node& node, std::string_view name, double defaultValue) {
  std::string text = NodeText(node, name, "");
  // The protocol writes "." as the decimal point, and it is replaced by the server's separator so
  // TryStrToFloat can read it. For example, with a comma separator "12.5" becomes "12,5".
  if (const size_t point = text.find('.'); point != std::string::npos)
    text[point] = numeric::kDecimalSeparator;
  return numeric::TryStrToFloat(text).value_or(defaultValue);
}

DateTime NodeDate(const pugi::xml_node& node, std::string_view name, DateTime defaultValue) {
  const std::string text = NodeText(node, name, "");
  int year = 0, month = 0, day = 0;
  // Reads the year from positions 0-3, the month from 5-6 and the day from 8-9. The characters at
  // positions 4 and 7 are not checked, and anything after position 9 is ignored. A text shorter
  // than ten characters fails.
  if (!ReadNumber(text, 0, 4, year) || !ReadNumber(text, 5, 2, month) ||
      !ReadNumber(text, 8, 2, day) || !IsValidDate(year, month, day))
    return defaultValue;
  return DateTime::FromDate(year, month, day);
}

bool NodeBool(const pugi::xml_node& node, std::string_view name, bool defaultValue) {
  const std::string text = NodeText(node, name, "");
  // The match is case-sensitive, so "True", "1" or an empty text give the default.
  if (text == "true") return true;
  if (text == "false") return false;
  return defaultValue;
}

std::string NodeList(const pugi::xml_node& node, std::string_view name,
                     std::string_view defaultValue) {
  std::string out;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    // Every matching direct child is read, not just the first. Children with empty text are
    // skipped.
    if (child.type() != pugi::node_element || name != child.name()) continue;
    const std::string_view value = child.text().get();
    if (value.empty()) continue;
    if (!out.empty()) out.push_back(',');
    out.push_back('\'');
    for (const char c : value) {
      out.push_back(c);
      // Inner single quotes are doubled, so the value a'b becomes 'a''b'.
      if (c == '\'') out.push_back('\'');
    }
    out.push_back('\'');
  }
  return out.empty() ? std::string(defaultValue) : out;
}

}  // namespace radod::datapacket
