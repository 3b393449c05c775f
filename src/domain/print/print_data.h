// The data of one printed form (contract, buy or sell order, transfer, takeover, pledge,
// accession statement, cash account, suitability questionnaire, right of a third party)
// gathered into one multi-part response, with the print entry of the action log.
#pragma once

#include <string>

#include "data/dataset/data_set.h"
#include "data/pool/tdm.h"
#include "domain/print/print_sources.h"

namespace radod::domain::print {

struct PrintSettings {
  bool exAnte = false;      // the ex-ante cost disclosure is printed with the order forms
  std::string sfPogHramba;  // the custody contract kind the forms print
};

// The sections of the form the request packet (PRINT and the fields that identify the data)
// names, for the caller (the package creator of the profile forms). Fails with
// ecInternalError when the form's package is missing, ecRequestSaveData when the form has no
// client (an unknown form too) and ecExAnteNotAvailable when the form needs the ex-ante cost
// disclosure. The action-log entry is written only when the sections are complete.
std::string GatherPrintData(data::pool::TDM& dm, PrintSources& sources,
                            const data::DataSet& request, const std::string& caller,
                            const PrintSettings& settings);

}  // namespace radod::domain::print
