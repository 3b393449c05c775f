// The packages' rights port on the rights module.
#include "domain/rights/package_rights_port.h"

#include "domain/rights/third_right_bodm.h"

namespace radod::domain::rights {
namespace {

// Each call builds a fresh TTHIRDRIGHT on the shared connection module; the object keeps only a
// reference to it.
class ModulePackageRightsPort : public orders::ThirdRightsPort {
 public:
  explicit ModulePackageRightsPort(data::pool::TDM& dm) : dm_(dm) {}

  orders::RightsSummary Summary(int64_t idNetPaket) override {
    const PackageRightsSummary summary = TTHIRDRIGHT(&dm_).GetPackageRightsSummary(idNetPaket);
    // The package summary's description, count and refused values fill RightsSummary in that
    // member order.
    return {summary.description, summary.count, summary.refused};
  }
  bool PledgesHaveSecurities(int64_t idNetPaket) override {
    return TTHIRDRIGHT(&dm_).PledgesHaveSecurities(idNetPaket);
  }

 private:
  data::pool::TDM& dm_;
};

}  // namespace

// The returned port keeps a reference to dm, so dm must outlive it.
std::unique_ptr<orders::ThirdRightsPort> MakePackageRightsPort(data::pool::TDM& dm) {
  return std::make_unique<ModulePackageRightsPort>(dm);
}

}  // namespace radod::domain::rights
