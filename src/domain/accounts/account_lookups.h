// The names a cash-account row shows beside its codes: the bank's name, the account kind's
// name, and the client-or-authorised-person label; one read per distinct code and call.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "data/dataset/data_set.h"
#include "data/pool/tdm.h"

namespace radod::domain::accounts {

class AccountLookups {
 public:
  explicit AccountLookups(data::pool::TDM& dm) : dm_(dm) {}
  // "Name FirstName" of the bank's client record; empty when it does not exist.
  std::string BankName(int64_t sfOsbBnk);
  // The kind's name in RCV; empty when the kind does not exist.
  std::string KindName(const std::string& sfRcv);

 private:
  data::pool::TDM& dm_;
  std::map<int64_t, std::string> banks_;
  std::map<std::string, std::string> kinds_;
};

// The packet of the rows with the derived account fields appended: SfOsbBnkLKP, SfRcvLKP
// (with the default name when orders is set and the kind is unknown), RcnPooLkp for order rows,
// and Rcn4443; extraUid adds UIDRCN of the account choices.
std::string AccountRowsPacket(data::pool::TDM& dm, data::DataSet& rows, bool orders,
                              bool extraUid = false);

}  // namespace radod::domain::accounts
