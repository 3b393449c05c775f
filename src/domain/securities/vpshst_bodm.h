// TVPSHSTBODM, the stored holdings valuation of a contract (tables VPSHST and ZDNHST, written
// by the valuation runs): the last valued day and the valued holdings of a day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "data/bo/tbodm.h"
#include "data/dataset/data_set.h"

namespace radod::domain::securities {

class TVPSHSTBODM : public data::bo::TBODM {
 public:
  using data::bo::TBODM::TBODM;

  // The latest day, not after the given one, on which a finished valuation run of a business
  // kind valued the contract's holdings; none when there is no such day.
  std::optional<DateTime> GetLastValuationDay(int64_t idPog, DateTime day);

  // The contract's valued holdings of the day (Krt, ISIN, Nzv, Lot, GlvTcj, Glv, Obr, Lot1,
  // Lot2, SfFis, KrtEnt, Dan, Zst and the derived GlvSIT, ObrSIT, VrdSIT), by ticker, only of
  // the fiscal instruments listed (all when the list is empty). A holding whose security has
  // no price unit is kept, with an empty KrtEnt.
  data::DataSet StoredValuation(int64_t idPog, const std::vector<std::string>& fiscalInstruments,
                                DateTime day);
  // The same as a packet; empty when there is no holding.
  std::string GetStoredValuation(int64_t idPog, const std::vector<std::string>& fiscalInstruments,
                                 DateTime day);
};

// The codes of a list as the callers write it: quoted codes separated by commas ("'P','G'");
// the quotes and blanks around each code are dropped, empty entries too.
std::vector<std::string> SplitQuotedList(const std::string& list);

}  // namespace radod::domain::securities
