// TEUROOBDBODM: reads the euro changeover parameters from the EUROOBD row "ES".
#pragma once

#include "data/bo/bo_query.h"
#include "data/bo/tbodm.h"
#include "settings/euro_changeover.h"

namespace radod::settings {

class TEUROOBDBODM : public data::bo::TBODM {
 public:
  explicit TEUROOBDBODM(data::pool::TDM* dm);
  // The parameters of the "ES" row; the defaults when there is none.
  TEuroChangeover Load();

 private:
  data::bo::BoQuery qEuroObd_;
};

}  // namespace radod::settings
