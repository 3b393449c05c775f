// The order-book transfer: the package's buy and sell orders in status "V" become rows of the
// order book NRC on the first send, and a later save of the sent package updates the rows it
// created while the back office has not taken them over.
#pragma once

#include <cstdint>

#include "data/pool/tdm.h"
#include "data/query/dm_table.h"

namespace radod::domain::orders {

struct TransferOptions {
  bool sendMode = false;          // the save is a send ("SEND" with status "P")
  bool justSent = false;          // the first send happens in this save
  bool newBookNumbering = false;  // NovoStevilcenjeKnjigeNarocil
  int64_t siEnterMarket = 0;      // XetraT7_SfTrgSIENTER
};

// Whether the package has an order the transfer would write (the candidate test).
bool HasTransferCandidates(data::pool::TDM& dm, int64_t idNetPaket,
                           const std::string& packageStatus, int64_t packageIdPog,
                           const std::string& packageSfDjv, bool sendMode);

// Runs the transfer for the package row being edited (its values are read from package, and
// Spr/SPRMILLS are set there on the first send). The caller holds the order batch lock and
// the transaction.
void TransferToOrderBook(data::pool::TDM& dm, data::DataSet& package,
                         const TransferOptions& options);

// True when every order of the sent package may be finished at once: buys when the creator
// holds right "064", sells within the free quantity of their security.
bool CanFinishAutomatically(data::pool::TDM& dm, int64_t idNetPaket);

}  // namespace radod::domain::orders
