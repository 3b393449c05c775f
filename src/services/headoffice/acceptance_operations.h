// The head office's decisions: accepting or refusing an order or a right of a third party, and
// saving or finishing a package; and the finishing that a branch's send may trigger.
#pragma once

#include <string>

#include "data/dataset/data_set.h"
#include "data/pool/tdm.h"
#include "services/common/desktop_call.h"
#include "soap/service_registry.h"

namespace radod::services::headoffice {

void RegisterAcceptanceOperations(soap::ServiceRegistry& registry, const DesktopService& service);

// The head office's "FINISH" of a package just sent by a branch, on a pool item of its own
// without a session check, committed on its own: the send stays whatever the finishing does.
// The run carries the sender's user and organisation for its entries. Answers the error text
// when the finishing failed and changed nothing, or empty text.
std::string FinishSentPackage(const data::DataSet& request, const data::pool::TDM& sender);

}  // namespace radod::services::headoffice
