// Reading and formatting numbers in the server's number format.
#include "data/numeric/number_format.h"

#include <cmath>
#include <vector>

#include "common/text.h"
#include "data/numeric/decimal.h"
#include "data/value.h"

namespace radod::numeric {
namespace {

// One section of a number mask, taken apart.
struct MaskSection {
  // prefix is the literal text before the first digit character; suffix is the literal text after
  // the last one.
  std::string prefix, suffix;
  bool hasDigits = false;
  bool grouping = false;
  // The minimum number of integer digits, padded with zeros.
  int integerZeros = 0;
  // The place of the last "0" after the point, which is the minimum number of decimals: "0.0#"
  // gives 1, and "0.#0" gives 2.
  int decimalZeros = 0;
  // The maximum number of decimals; the value is rounded to this many places.
  int decimals = 0;
};

std::vector<std::string_view> SplitSections(std::string_view mask) {
  std::vector<std::string_view> out;
  // A ";" inside quotes does not split. "a;b;" gives three sections, the last one empty.
  char quote = 0;
  size_t start = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    const char c = mask[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.push_back(mask.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(mask.substr(start));
  return out;
}

MaskSection ParseSection(std::string_view text) {
  MaskSection s;
  bool afterPoint = false;
  char quote = 0;
  std::string literal;
  for (const char c : text) {
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        literal.push_back(c);
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '0' || c == '#' || c == '.' || c == ',') {
      if (!s.hasDigits) s.prefix = std::move(literal);
      // Literal text between digit characters is dropped: "0x0" writes no "x".
      literal.clear();  // text between the digits is not kept
      s.hasDigits = true;
      if (c == '.') {
        afterPoint = true;
      } else if (c == ',') {
        // A "," after the point does not switch on grouping.
        if (!afterPoint) s.grouping = true;
      } else if (afterPoint) {
        ++s.decimals;
        if (c == '0') s.decimalZeros = s.decimals;
      } else if (c == '0') {
        ++s.integerZeros;
      }
    } else {
      literal.push_back(c);
    }
  }
  // A section without digit characters is only its text, which is written as it stands.
  if (s.hasDigits)
    s.suffix = std::move(literal);
  else
    s.prefix = std::move(literal);
  return s;
}

std::string FormatSection(const MaskSection& s, double magnitude, bool minus) {
  if (!s.hasDigits) return s.prefix;
  // Halves round away from zero on the decimal form: 2.675 with "0.00" gives 2,68.
  Decimal d = RoundDecimal(ToDecimal(magnitude), s.decimals, HalfRounding::AwayFromZero);
  // Integer and fraction digits of the rounded value.
  std::string intPart, fracPart;
  if (!d.digits.empty()) {
    if (d.exponent >= 0) {
      intPart = d.digits + std::string(static_cast<size_t>(d.exponent), '0');
    } else {
      const long point = static_cast<long>(d.digits.size()) + d.exponent;
      if (point > 0) {
        intPart = d.digits.substr(0, static_cast<size_t>(point));
        fracPart = d.digits.substr(static_cast<size_t>(point));
      } else {
        // 0.05 with 2 decimals is digits "5" and point -1, which gives the fraction "05".
        fracPart = std::string(static_cast<size_t>(-point), '0') + d.digits;
      }
    }
  }
  // With "#,##0.00", 1234.5 has the fraction "5", which is padded to "50".
  if (fracPart.size() < static_cast<size_t>(s.decimalZeros))
    fracPart.resize(static_cast<size_t>(s.decimalZeros), '0');
  // A value below 1 leaves the integer part empty; an integer "0" in the mask pads it to "0".
  if (intPart.size() < static_cast<size_t>(s.integerZeros))
    intPart.insert(0, static_cast<size_t>(s.integerZeros) - intPart.size(), '0');
  if (s.grouping && intPart.size() > 3) {
    std::string grouped;
    // The first group takes the leftover digits: 1234567 has 7 digits, so the first group is 1
    // digit and the result is "1.234.567".
    const size_t first = intPart.size() % 3 == 0 ? 3 : intPart.size() % 3;
    grouped.append(intPart, 0, first);
    for (size_t i = first; i < intPart.size(); i += 3) {
      grouped.push_back(kThousandSeparator);
      grouped.append(intPart, i, 3);
    }
    intPart = std::move(grouped);
  }
  std::string out;
  // The sign is written only when a non-zero value remains: -0.001 with "0.00" gives "0,00".
  if (minus && !d.digits.empty()) out.push_back('-');
  out += s.prefix;
  out += intPart;
  if (!fracPart.empty()) {
    out.push_back(kDecimalSeparator);
    out += fracPart;
  }
  out += s.suffix;
  return out;
}

}  // namespace

// Every "." is removed, even one meant as a decimal point: "1.5" is read as 15.
std::optional<double> ParseServerNumber(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (const char c : text)
    if (c != kThousandSeparator) plain.push_back(c);
  return TryStrToFloat(plain);
}

std::optional<double> TryStrToFloat(std::string_view text) {
  text = Trim(text);
  std::string plain(text);
  for (char& c : plain) {
    // A "." is rejected before each "," is turned into the "." that TryParseFloat reads.
    if (c == '.') return std::nullopt;
    if (c == kDecimalSeparator) c = '.';
  }
  return data::TryParseFloat(plain);
}

std::string FormatFloat(std::string_view mask, double value) {
  if (!std::isfinite(value)) return data::FloatToText(value);  // raises ecInvalidFloat
  const std::vector<std::string_view> sections = SplitSections(mask);
  // The zero and negative sections are passed the magnitude without a minus, so their own text
  // carries any sign: with "0;(0)", -5 gives "(5)".
  if (value == 0 && sections.size() >= 3 && !sections[2].empty())
    return FormatSection(ParseSection(sections[2]), 0, false);
  if (value < 0 && sections.size() >= 2 && !sections[1].empty())
    return FormatSection(ParseSection(sections[1]), -value, false);
  // With a single section, the minus comes from the value itself.
  return FormatSection(ParseSection(sections[0]), std::fabs(value), value < 0);
}

}  // namespace radod::numeric
