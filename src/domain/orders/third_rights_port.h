// What packages need of the rights of third parties they hold: their summary and whether
// every pledge of securities lists a security.
#pragma once

#include <cstdint>
#include <string>

namespace radod::domain::orders {

struct RightsSummary {
  std::string description;  // the kinds of the rights, comma-separated
  int64_t count = 0;
  int64_t refused = 0;
};

class ThirdRightsPort {
 public:
  virtual ~ThirdRightsPort() = default;
  virtual RightsSummary Summary(int64_t idNetPaket) = 0;
  // False when a right whose object is securities ("V") lists no security.
  virtual bool PledgesHaveSecurities(int64_t idNetPaket) = 0;
};

}  // namespace radod::domain::orders
