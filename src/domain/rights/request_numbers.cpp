// Request numbers of the rights screen.
#include "domain/rights/request_numbers.h"

#include <algorithm>
#include <string>

#include "common/text.h"
#include "data/numeric/number_format.h"
#include "domain/orders/row_values.h"

namespace radod::domain::rights {

std::optional<double> ParseDecimalText(std::string_view text) {
  const std::string trimmed(Trim(text));
  // Blank or whitespace-only text means no number was given.
  if (trimmed.empty()) return std::nullopt;
  const auto points = std::count(trimmed.begin(), trimmed.end(), '.');
  const bool comma = trimmed.find(',') != std::string::npos;
  // Text with exactly one point and no comma treats the point as the decimal mark and swaps in the
  // configured separator, so "12.5" is read as twelve and a half; every other form goes to
  // ParseServerNumber.
  if (points == 1 && !comma) {
    std::string withComma = trimmed;
    withComma[withComma.find('.')] = numeric::kDecimalSeparator;
    return numeric::TryStrToFloat(withComma);
  }
  return numeric::ParseServerNumber(trimmed);
}

std::optional<double> RequestDecimal(const data::DataSet& request, std::string_view name) {
  return ParseDecimalText(orders::RequestText(request, name));
}

// Unlike ParseDecimalText, a point is never swapped here, so the text is read only by the server
// number rules.
std::optional<double> RequestWholeNumber(const data::DataSet& request, std::string_view name) {
  const std::string text(Trim(orders::RequestText(request, name)));
  if (text.empty()) return std::nullopt;
  return numeric::ParseServerNumber(text);
}

}  // namespace radod::domain::rights
