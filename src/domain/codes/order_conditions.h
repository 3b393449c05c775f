// The order-condition sections of the buy and sell screen as the caller's rights shape them:
// the price condition "p" (at the broker's discretion) only for a caller holding right "221".
#pragma once

#include "data/pool/tdm.h"
#include "datapacket/packet_builder.h"

namespace radod::domain::codes {

// The right that allows orders at the broker's discretion.
inline constexpr const char* kRightDiscretionOrders = "221";

// Appends "NRCTCJ", "NRCTRM", "NRCPGJ", "NRCPIR", "SIFTCJPGJ", "SIFPGJIZV" and "TRADING_RES" for
// the user of the call context.
void AddOrderConditionSectionsForCaller(data::pool::TDM& dm,
                                        datapacket::MultiPartResponse& response);

}  // namespace radod::domain::codes
