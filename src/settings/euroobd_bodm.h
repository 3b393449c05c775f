// TEUROOBDBODM: reads the euro changeover parameters from the EUROOBD row "ES".
#pragma once

#include "data/bo/tbodm.h"
#include "data/query/uni_query.h"
#include "settings/euro_changeover.h"

namespace radod::settings {

class TEUROOBDBODM : public data::bo::TBODM {
 public:
  explicit TEUROOBDBODM(data::pool::TDM* dm);
  // The parameters of the "ES" row; the defaults when there is none.
  TEuroChangeover Load();

 private:
  data::query::TFQuery qEuroObd_;
};

}  // namespace radod::settings
