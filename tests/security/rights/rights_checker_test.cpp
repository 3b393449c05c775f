// The rights checker's answer cache: one question per right and data text, both answers
// remembered, failures not remembered.
#include "security/rights/rights_checker.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace radod::security {
namespace {

TEST(RightsCheckerTest, AsksOncePerRightAndDataAndRemembersBothAnswers) {
  TRights1 rights;
  std::vector<std::string> asked;
  rights.OnCheck = [&](std::string_view right, std::string_view data) {
    asked.push_back(std::string(right) + "|" + std::string(data));
    return right == "061";
  };
  EXPECT_TRUE(rights.Check("061", ""));
  EXPECT_FALSE(rights.Check("063", ""));
  EXPECT_TRUE(rights.Check("061", ""));
  EXPECT_FALSE(rights.Check("063", ""));
  EXPECT_TRUE(rights.Check("061", "X"));  // another data text is another question
  EXPECT_EQ(asked, (std::vector<std::string>{"061|", "063|", "061|X"}));

  rights.ClearCache();
  EXPECT_TRUE(rights.Check("061", ""));
  EXPECT_EQ(asked.size(), 4u);
}

TEST(RightsCheckerTest, WithoutCheckerNothingIsHeldAndAFailureIsNotRemembered) {
  TRights1 rights;
  EXPECT_FALSE(rights.Check("061", ""));

  int calls = 0;
  rights.OnCheck = [&](std::string_view, std::string_view) -> bool {
    if (++calls == 1) throw std::runtime_error("database gone");
    return true;
  };
  EXPECT_THROW(rights.Check("061", ""), std::runtime_error);
  EXPECT_TRUE(rights.Check("061", ""));
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace radod::security
