// Registration fees of rights of third parties: charging the fee records of an accepted right,
// and the fee one security line of a right would carry.
#pragma once

#include <cstdint>
#include <string>

#include "common/date_time.h"
#include "data/pool/tdm.h"

namespace radod::domain::rights {

struct RegistrationFeeRequest {
  int64_t sfSto = 0;   // service (SFDOG) charged
  std::string method;  // NACINOBRACUNASTO: "F", "P", "L", "R"; "0" or empty: no fee
  DateTime dan;        // the right's date
  int64_t idPt = 0;    // the register right
  int64_t idPog = 0;   // the client's contract
  std::string sfBrk;   // broker code of the package creator
};

// Computes and saves the fee records (STO) of an accepted right, on the caller's connection
// and in the caller's transaction.
void ChargeRegistrationFee(data::pool::TDM& dm, const RegistrationFeeRequest& request);

struct SecurityLineFeeRequest {
  int64_t sfSto = 0;
  std::string method;
  bool fromPending = false;  // the right id names a pending right (NETPT), not a register one
  int64_t sfVp = 0;          // the line's security
  DateTime dan;
  int64_t quantity = 0;  // the line's quantity as a whole number
  int64_t rightId = 0;
  int64_t idPog = 0;
  std::string sfBrk;
};

// The fee of one security line, priced and taxed like a charge, without saving anything.
double ValueSecurityLine(data::pool::TDM& dm, const SecurityLineFeeRequest& request);

}  // namespace radod::domain::rights
