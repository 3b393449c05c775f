// Until the rights module is built, every head-office operation on
// rights of third parties answers the "not implemented" fault.
#include "common/errors.h"
#include "common/messages.h"
#include "domain/rights/head_office_rights.h"

namespace radod::domain::rights {
namespace {

[[noreturn]] void NotBuilt(const char* what) { throw RadodError(ec::NotImplemented, {what}); }

class RightsNotBuilt : public HeadOfficeRights {
 public:
  std::optional<PendingRight> Locate(int64_t) override { NotBuilt("LocateRight"); }
  std::vector<PendingRight> Pending(int64_t) override { NotBuilt("GetPackageRights"); }
  std::string RightPacket(int64_t) override { NotBuilt("GetRight"); }
  std::string PackageRightsPacket(int64_t) override { NotBuilt("GetPackageRights"); }
  PackageRightsPackets PackagePrintPackets(int64_t) override { NotBuilt("GetRightSecurities"); }
  void SetSecurityFee(int64_t, double) override { NotBuilt("SetSecurityFee"); }
  int64_t SaveRightStatus(const data::DataSet&) override { NotBuilt("SaveRightStatus"); }
  void SetRegisteredService(int64_t, int64_t) override { NotBuilt("SetRegisteredService"); }
  void Refuse(const data::DataSet&) override { NotBuilt("SaveRightStatus"); }
  void Accept(int64_t, int64_t, const data::DataSet&, const std::string&) override {
    NotBuilt("CommitRight");
  }
};

}  // namespace

std::unique_ptr<HeadOfficeRights> MakeHeadOfficeRights(data::pool::TDM&) {
  return std::make_unique<RightsNotBuilt>();
}

}  // namespace radod::domain::rights
