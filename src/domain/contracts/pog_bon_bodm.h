// TPOGBONBODM: the tariff assignments of contracts over time (table POGBON): the domestic and
// foreign tariffs in force, and adding an assignment.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "data/bo/tbodm.h"
#include "data/query/filter_table.h"
#include "data/query/uni_query.h"

namespace radod::security {
class TACTBODM;
}

namespace radod::domain {

// The tariffs in force of one contract; a type without a tariff in force is empty.
struct TariffsInForce {
  std::optional<int64_t> sfBnt;    // domestic trading ("D")
  std::optional<int64_t> sfBntTT;  // foreign trading ("T")
};

class TPOGBONBODM : public data::bo::TBODM {
 public:
  explicit TPOGBONBODM(data::pool::TDM* dm);
  ~TPOGBONBODM() override;

  // Opens the tariffs in force today of the contract (qPogBon: idpog, sfbnt, sfbnttt) and
  // answers whether a row came back: per type the newest row valid before tomorrow (the
  // highest key among rows of the same day) whose Akt is not "N". False for ids of 0 or less.
  bool GetPogBon(int64_t idPog);
  data::query::TDMQuery& qPogBon() { return qPogBon_; }
  // Inserts an assignment valid from today when the contract id is above 0, the type is not
  // blank and the tariff is above 0; raises ecInternalError when the row cannot be read back.
  void AddPogBon(int64_t idPog, std::string_view type, int64_t sfBnt);

  // The same rule as GetPogBon for many contracts from one read: an entry for each contract
  // that has any assignment.
  std::map<int64_t, TariffsInForce> TariffsInForceOf(const std::vector<int64_t>& idPogs);

 private:
  std::unique_ptr<security::TACTBODM> log_;
  data::query::TDMQuery qPogBon_;
  data::query::TFilter tPOGBON_;
};

}  // namespace radod::domain
