// The derived display fields of contract rows (address line, depository flag, the authorised
// person, activity names, state, tariffs in force and their names, market and kind names),
// computed from lookups that are read once per packet.
#pragma once

#include "data/dataset/data_set.h"
#include "domain/codes/bnt_bodm.h"
#include "domain/contracts/pog_bon_bodm.h"

namespace radod::domain {

// The contract rows with every derived field; tariffs come from pogBon (one read for all
// rows) and are named by bnt.
data::DataSet ContractRowsWithDerivedFields(const data::DataSet& rows, TPOGBONBODM& pogBon,
                                            codes::TBNTBODM& bnt);

// The display name of an activity ("TRGOVANJE" for "N", ...); empty for other codes.
std::string ActivityDisplayName(std::string_view sfDjv);

}  // namespace radod::domain
