// The version tag of login and logout entries.
#include <gtest/gtest.h>

#include "host/version.h"
#include "security/actionlog/module_info_bodm.h"

namespace radod::security {
namespace {

TEST(ModuleInfoTest, TheTagIsTheFourVersionNumbers) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"4.0.252.446", "V=4.0.252.446"},
      {"4.00.1.0", "V=4.0.1.0"},
      {"65535.0.0.65535", "V=65535.0.0.65535"},
      {"", "?"},
      {"4.0.1", "?"},
      {"4.0.1.0.7", "?"},
      {"4.0..0", "?"},
      {"4.0.1.x", "?"},
      {"-1.0.0.0", "?"},
      {"65536.0.0.0", "?"},  // a version word holds 16 bits
  };
  for (const auto& [version, tag] : cases)
    EXPECT_EQ(TModuleInfoBODM(version).GetVersionTag(), tag) << version;
  EXPECT_EQ(TModuleInfoBODM().GetVersionTag(), "V=" + host::FileVersion());
}

}  // namespace
}  // namespace radod::security
