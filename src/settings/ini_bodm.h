// TINIBODM: the settings row of table INI, located by its id and exported as a data packet.
#pragma once

#include <cstdint>
#include <string>

#include "data/bo/tbodm.h"
#include "data/query/filter_table.h"

namespace radod::settings {

class TINIBODM : public data::bo::TBODM {
 public:
  explicit TINIBODM(data::pool::TDM* dm);

  // Selects the row with the id; whether it exists.
  bool Locate(int64_t idIni);
  // The selected row (none before Locate, or when it found nothing) as a data packet.
  std::string Export();
  data::query::TFilter& tINI() { return tINI_; }

 private:
  data::query::TFilter tINI_;
};

}  // namespace radod::settings
