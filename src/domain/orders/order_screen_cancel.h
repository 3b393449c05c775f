// Cancellation and change orders of the order screen: a new order in a new package that
// cancels the source order, or changes it (the source marked as changed, a copy to edit).
#pragma once

#include <cstdint>
#include <string>

#include "domain/orders/net_nrc_bodm.h"

namespace radod::domain::orders {

enum class CancelKind { Cancel, Change };

// Whether an order of the transaction in the status may be cancelled or changed.
bool IsStornable(const std::string& transakcija, const std::string& status);

// Inserts the cancellation or change order for the source order into the new package and
// returns its id; ecInternalError when the source does not exist.
int64_t CreateCancelOrChange(TNETNRCBODM& orders, int64_t idNetNrc, int64_t newIdNetPaket,
                             CancelKind kind);

}  // namespace radod::domain::orders
