// The derived display fields of client rows (names, address lines, code and country names,
// age, completeness of the additional data, MiFIR identifier), computed from lookups that are
// read once per call.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "data/dataset/data_set.h"
#include "data/pool/tdm.h"
#include "domain/codes/sif_bodm.h"

namespace radod::domain {

// What the derived fields of client rows look up besides the code lists, read once for a
// whole packet.
struct ClientLookups {
  std::map<std::string, std::string> countryNames;  // DRZ: SfDrz -> Nzv
  std::map<int64_t, std::string> activityNames;     // SFDEJAVNOST
  int64_t idVprInv = 0;
  bool vprasalnikOpozorilo = false;

  static ClientLookups Read(data::pool::TDM& dm);
};

// The client rows with every derived field; code names come from codes (one read per list).
data::DataSet ClientRowsWithDerivedFields(const data::DataSet& rows, const ClientLookups& lookups,
                                          codes::TSIFBODM& codes);
// The rows of the bank list: only LEILength and MTSMIFIR are derived.
data::DataSet BankRowsWithDerivedFields(const data::DataSet& rows);

// Whole years between the birth date and today (days ÷ 365.25, truncated).
int64_t AgeInYears(DateTime birth, DateTime today);

}  // namespace radod::domain
