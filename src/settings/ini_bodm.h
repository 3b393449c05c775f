// TINIBODM: the settings row of table INI, located by its id and exported as a data packet.
#pragma once

#include <cstdint>
#include <string>

#include "data/bo/bo_query.h"
#include "data/bo/tbodm.h"

namespace radod::settings {

class TINIBODM : public data::bo::TBODM {
 public:
  explicit TINIBODM(data::pool::TDM* dm);

  // Selects the row with the id; whether it exists.
  bool Locate(int64_t idIni);
  // The selected row (none before Locate, or when it found nothing) as a data packet.
  std::string Export();
  data::bo::BoQuery& tINI() { return tINI_; }

 private:
  data::bo::BoQuery tINI_;
};

}  // namespace radod::settings
