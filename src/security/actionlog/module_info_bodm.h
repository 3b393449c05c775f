// TModuleInfoBODM: the version of the running build and the version tag that login and logout
// entries of the action log carry.
#pragma once

#include <string>

namespace radod::security {

class TModuleInfoBODM {
 public:
  // The version of this build (host::FileVersion).
  TModuleInfoBODM();
  // A given version text (four numbers joined with "."), for tools and tests.
  explicit TModuleInfoBODM(std::string fileVersion);

  // "V=" and the four version numbers (major, minor, release, build) in decimal joined with
  // "."; "?" when the version text is not four such numbers.
  std::string GetVersionTag() const;

 private:
  std::string fileVersion_;
};

}  // namespace radod::security
