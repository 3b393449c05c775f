// TRCNBODM, the existing cash accounts (RCN): one account, a contract's transaction accounts,
// the count of a contract's active accounts, and the account row posted with its audit.
#pragma once

#include <cstdint>
#include <string>

#include "data/bo/tbodm.h"
#include "data/query/filter_table.h"
#include "security/actionlog/act_bodm.h"

namespace radod::domain::accounts {

class TRCNBODM : public data::bo::TBODM {
 public:
  explicit TRCNBODM(data::pool::TDM* dm);
  ~TRCNBODM() override;

  bool LocateRcn(int64_t sfRcn);
  std::string GetRcn(int64_t sfRcn);
  // The contract's accounts of the transaction-account kind (SfRcv_TRR), by SfRcn; with
  // locateFirst the first becomes current (empty when it cannot be located).
  std::string GetRcnList(int64_t idPog, bool locateFirst, bool activeOnly);
  int64_t CountActiveRcn(int64_t idPog);

  // The account table: a new row takes its key from the identifier column SfRcn; every post
  // writes an audit entry.
  data::query::TFilter& tRCN() { return tRCN_; }

 private:
  void OpenTable();

  data::query::TFilter tRCN_;
  security::TACTBODM log_;
};

}  // namespace radod::domain::accounts
