// The listing of order packages that both desktop services answer in GetOrders: one page of
// packages in the date range ("NETPAKET") and the range with the page count ("RESPONSE").
#pragma once

#include <string>

#include "data/pool/tdm.h"
#include "soap/service_registry.h"

namespace radod::services {

// Reads AXMLDPRequest (DATEFROM, DATETO, STATUSLIST, KRTBNK, NZV, PAGE), answers the sections
// in AXMLMPDPResponse and an empty result. orderBy orders the page; withOsbDataErr adds the
// empty field OSBDATAERR to the RESPONSE row.
void AnswerPackagePage(data::pool::TDM& dm, soap::SoapCall& call, const std::string& orderBy,
                       bool withOsbDataErr);

}  // namespace radod::services
