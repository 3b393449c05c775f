// The euro changeover parameters (EUROOBD row "ES"): the changeover date, the currency code in
// force from then on and the rate exponent, with the rate conversion of a date.
#pragma once

#include <cstdint>
#include <string>

#include "common/date_time.h"
#include "data/value.h"

namespace radod::settings {

struct TEuroChangeover {
  DateTime DanOd = data::ZeroDate();  // the changeover date
  std::string SfVltFrom;              // one-letter currency code from the changeover on
  int64_t TcjVltFaktor = 1;           // rate exponent

  bool OnOrAfterChangeover(DateTime date) const { return date >= DanOd; }
  // The rate raised to TcjVltFaktor (1 keeps it, -1 inverts it) when it is not 0 and the date
  // is on or after the changeover; otherwise unchanged. A negative rate then fails with
  // ecPowerNonPositiveBase.
  double ConvertRate(DateTime date, double rate) const;
  // SfVltFrom and "EUR" on or after the changeover, "S" and "SIT" before it.
  std::string CurrencyCode(DateTime date) const;
  std::string CurrencyName(DateTime date) const;
};

}  // namespace radod::settings
