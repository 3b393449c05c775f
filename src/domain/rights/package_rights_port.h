// The packages' view of their rights of third parties (summary, securities of pledges),
// answered by the rights module.
#pragma once

#include <memory>

#include "data/pool/tdm.h"
#include "domain/orders/third_rights_port.h"

namespace radod::domain::rights {

std::unique_ptr<orders::ThirdRightsPort> MakePackageRightsPort(data::pool::TDM& dm);

}  // namespace radod::domain::rights
