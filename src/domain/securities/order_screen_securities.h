// The security sections of the order screen for a new or edited order: the list of securities
// the transaction offers, the chosen security with its markets, the default market and
// executing partner, and the price steps.
#pragma once

#include <cstdint>
#include <string>

#include "common/date_time.h"
#include "data/pool/tdm.h"
#include "datapacket/packet_builder.h"

namespace radod::domain::securities {

struct OrderScreenSecurityInput {
  std::string transaction;
  int64_t idNetPaket = 0;
  std::string pogDmc, pogTT;  // the package's market rights
  int64_t idPog = 0;          // the package's contract
  // Values of the request; empty when not given.
  std::string sfVp, sfVp2, sfTrg, sfPir, idPogPsr;
};

struct OrderScreenSecurities {
  // The resolved values (the request's when nothing changed them).
  std::string sfVp, sfVp2, sfTrg, idPogPsr;
  std::string cfi;      // the chosen security's CFI, trimmed
  std::string pvzPrj;   // the entry fee of a fund bought ("S")
  bool dmcTrg = false;  // the chosen market is domestic ("N" and "P")
  int64_t firstCount = 0, secondCount = 0;
  // The diagnostics line of the service log (without the class-name prefix).
  std::string LogLine() const;
};

// Appends the sections (SFVP or SFVPFILT, SFVP for a fund switch, SFVP2, TRG, SFVP3, KTCKORAK)
// to the response and answers the resolved values.
OrderScreenSecurities AddOrderScreenSecurities(data::pool::TDM& dm,
                                               const OrderScreenSecurityInput& input, DateTime day,
                                               datapacket::MultiPartResponse& response);

}  // namespace radod::domain::securities
