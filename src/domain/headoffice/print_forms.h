// The data of the head office's printed forms ("POGODBA", "NAKUPPRODAJA", "PRENOS",
// "ZASTAVA", "PREVZEM", "SEZNAMTRANSAKCIJ") as one multi-part text, with the print entry of
// the action log for every form asked for, known or not.
#pragma once

#include <string>

#include "data/dataset/data_set.h"
#include "data/pool/tdm.h"
#include "domain/print/print_sources.h"
#include "domain/rights/head_office_rights.h"

namespace radod::domain::headoffice {

// The sections of the form that the request's PRINT names; empty text for an unknown form.
// ecInternalError when the form's package does not exist (an unknown order included).
std::string HeadOfficePrintData(data::pool::TDM& dm, print::PrintSources& sources,
                                rights::HeadOfficeRights& rights, const data::DataSet& request);

}  // namespace radod::domain::headoffice
