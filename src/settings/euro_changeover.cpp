// Rate conversion and currency of a date around the euro changeover.
#include "settings/euro_changeover.h"

#include "data/numeric/power.h"

namespace radod::settings {

double TEuroChangeover::ConvertRate(DateTime date, double rate) const {
  if (rate != 0 && OnOrAfterChangeover(date))
    return numeric::Power(static_cast<double>(TcjVltFaktor), rate);
  return rate;
}

std::string TEuroChangeover::CurrencyCode(DateTime date) const {
  return OnOrAfterChangeover(date) ? SfVltFrom : "S";
}

std::string TEuroChangeover::CurrencyName(DateTime date) const {
  return OnOrAfterChangeover(date) ? "EUR" : "SIT";
}

}  // namespace radod::settings
