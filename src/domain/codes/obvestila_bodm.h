// TOBVESTILABODM, the notices (table OBVESTILA) shown by the branch application.
#pragma once

#include <string>

#include "data/bo/tbodm.h"

namespace radod::domain::codes {

class TOBVESTILABODM : public data::bo::TBODM {
 public:
  using data::bo::TBODM::TBODM;

  // The text (NAZIV) of the notice; empty when there is none.
  std::string GetNotice(const std::string& sif);
  // The packet of every notice (SIF, NAZIV); empty when there is none.
  std::string GetNotices();
};

}  // namespace radod::domain::codes
