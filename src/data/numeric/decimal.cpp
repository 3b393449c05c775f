// Exact decimal forms of floating-point values and their rounding.
#include "data/numeric/decimal.h"

#include <charconv>
#include <cstdlib>

namespace radod::numeric {

Decimal ToDecimal(double value) {
  Decimal d;
  // Zero, including -0, is the empty digit string without a sign.
  if (value == 0) return d;
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double,
  // e.g. 0.45 as "4.5e-01".
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  size_t pos = 0;
  if (text[0] == '-') d.negative = true, pos = 1;
  const size_t e = text.find('e');
  int fractionDigits = 0;
  bool afterPoint = false;
  // Digits before the "e" are kept without the ".": "4.5e-01" gives digits "45", one fraction
  // digit and exp10 -1, so the exponent is -2.
  for (size_t i = pos; i < e; ++i) {
    if (text[i] == '.') {
      afterPoint = true;
      continue;
    }
    d.digits.push_back(text[i]);
    if (afterPoint) ++fractionDigits;
  }
  int exp10 = 0;
  // A leading "+" of the exponent is skipped because from_chars does not accept it.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp10);
  d.exponent = exp10 - fractionDigits;
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back(), ++d.exponent;
  return d;
}

double ToDouble(const Decimal& value) {
  if (value.digits.empty()) return 0;
  const std::string text =
      (value.negative ? "-" : "") + value.digits + "e" + std::to_string(value.exponent);
  // strtod gives the nearest double, so a decimal from ToDecimal reads back as the same double.
  return std::strtod(text.c_str(), nullptr);
}

std::string ToPlainText(const Decimal& value) {
  if (value.digits.empty()) return "0";
  std::string out = value.negative ? "-" : "";
  if (value.exponent >= 0) {
    out += value.digits;
    out.append(static_cast<size_t>(value.exponent), '0');
    return out;
  }
  // The place of the decimal point within the digits. Digits "12345" with exponent -1 give 4 and
  // "1234.5"; digits "1" with exponent -3 give -2 and "0.001".
  const long point = static_cast<long>(value.digits.size()) + value.exponent;
  if (point > 0) {
    out.append(value.digits, 0, static_cast<size_t>(point));
    out.push_back('.');
    out.append(value.digits, static_cast<size_t>(point));
  } else {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += value.digits;
  }
  return out;
}

Decimal RoundDecimal(Decimal value, int decimals, HalfRounding half) {
  // The number of digits past the wanted places. 2.675 is digits "2675" with exponent -3; with 2
  // decimals that drops 1 digit and keeps 3.
  const long drop = -static_cast<long>(value.exponent) - decimals;
  if (drop <= 0 || value.digits.empty()) return value;
  const long keep = static_cast<long>(value.digits.size()) - drop;
  // A keep of 0 still rounds on the leading digit: 0.6 to 0 decimals keeps "" and rounds up to 1.
  if (keep < 0) return Decimal{};
  std::string kept = value.digits.substr(0, static_cast<size_t>(keep));
  const char first = value.digits[static_cast<size_t>(keep)];
  bool restNonZero = false;
  for (size_t i = static_cast<size_t>(keep) + 1; i < value.digits.size(); ++i)
    restNonZero = restNonZero || value.digits[i] != '0';
  // With ToEven an exact half rounds up only after an odd digit: "267" then 5 gives 268, so 2.675
  // becomes 2.68.
  const bool lastOdd = !kept.empty() && (kept.back() - '0') % 2 == 1;
  bool up = first > '5' || (first == '5' && restNonZero);
  if (first == '5' && !restNonZero) {
    // Here TowardZero leaves up false, so the dropped half is discarded.
    up = half == HalfRounding::AwayFromZero || (half == HalfRounding::ToEven && lastOdd);
  }
  if (up) {
    long i = static_cast<long>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
    if (i < 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[static_cast<size_t>(i)];
  }
  size_t lead = 0;
  while (lead < kept.size() && kept[lead] == '0') ++lead;
  kept.erase(0, lead);
  Decimal out{value.negative, kept, -decimals};
  // When everything rounds away, the zero form is returned without the sign.
  if (out.digits.empty()) return Decimal{};
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back(), ++out.exponent;
  return out;
}

}  // namespace radod::numeric
