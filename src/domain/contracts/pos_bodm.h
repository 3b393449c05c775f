// TPOSBODM, the trading-account positions of a contract (table POS), with the names and the
// valued quantities the screens show.
#pragma once

#include <cstdint>
#include <string>

#include "data/bo/tbodm.h"
#include "data/dataset/data_set.h"

namespace radod::domain::contracts {

class TPOSBODM : public data::bo::TBODM {
 public:
  using data::bo::TBODM::TBODM;

  bool LocatePos(int64_t idPos);
  // Whether the contract has a position of the kind.
  bool LocatePosOfKind(int64_t idPog, const std::string& sfPos);
  // Whether the contract has a position of the kind in the security.
  bool LocatePosOfSecurity(int64_t idPog, const std::string& sfPos, int64_t sfVp);

  // Inserts the position of the request packet (IdPog, SfPos, SfVP, Krt; a new key, today's
  // day), with its action-log entry, and answers its IdPos. Runs in the caller's transaction,
  // or in one of its own when there is none. ecInternalError when the row is not found again.
  int64_t AddPos(const data::DataSet& request);

  // The packet of the contract's position of the kind in the security, with the derived
  // fields; empty when there is none.
  std::string GetPosOfSecurity(int64_t idPog, int64_t sfVp, const std::string& sfPos);

  // The packet of the contract's positions of the kind, each with the valued quantity
  // (VrdLkp) and valuation day (VrdDanLkp) of its ticker on the contract's last valuation day;
  // empty when the contract has no position of the kind.
  std::string GetValuedPositions(int64_t idPog, const std::string& sfPos);
};

}  // namespace radod::domain::contracts
