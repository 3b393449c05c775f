// A whole number in Slovenian words, written together ("petintrideset"), as the printed order
// form shows the order quantity.
#pragma once

#include <cstdint>
#include <string>

namespace radod::numeric {

// "nič" for 0; negative values start with "minus ". Every 64-bit value is accepted.
std::string NumberInWords(int64_t value);

}  // namespace radod::numeric
