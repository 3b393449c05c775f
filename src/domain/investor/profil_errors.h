// The three outcomes of the checks before an order that the order screens tell apart: a
// profile warning, a LEI warning and a LEI failure.
#pragma once

#include <string>

#include "common/errors.h"

namespace radod::domain::investor {

// The client's investor profile is missing or no longer valid; the order screens show it as a
// warning.
class EProfilWarningError : public RadodError {
 public:
  explicit EProfilWarningError(std::string text)
      : RadodError("EProfilWarningError", std::move(text)) {}
};

// The LEI code of a legal person runs out before the order's deadline or within the checked
// months.
class ELEIWarningError : public RadodError {
 public:
  explicit ELEIWarningError(std::string text) : RadodError("ELEIWarningError", std::move(text)) {}
};

// The LEI code of a legal person is missing or has run out.
class ELEIError : public RadodError {
 public:
  explicit ELEIError(std::string text) : RadodError("ELEIError", std::move(text)) {}
};

}  // namespace radod::domain::investor
