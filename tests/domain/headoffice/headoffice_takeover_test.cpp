// The head office's screen modes and the taking over and release of packages on both
// backends, with clerks on connections of their own claiming the same package at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "domain/headoffice/edit_rules.h"
#include "headoffice_fixture.h"

namespace radod::domain::headoffice {
namespace {

using data::Value;
using orders::IntOf;

// A package is editable only in statuses O and P and only by its owner, here the current user
// "CEN". Another owner or an empty owner gives BROWSE. History edits only V and 0, and an order
// edits only V for its owner.
TEST(HeadOfficeScreenMode, EachVariantEditsOnlyItsOwnStatusesForTheOwner) {
  struct Case {
    EditVariant variant;
    const char* status;
    const char* owner;
    const char* mode;
  };
  const Case cases[] = {
      {EditVariant::Package, "O", "CEN", "EDIT"},   {EditVariant::Package, "P", "CEN", "EDIT"},
      {EditVariant::Package, "Z", "CEN", "BROWSE"}, {EditVariant::Package, "O", "EVA", "BROWSE"},
      {EditVariant::Package, "O", "", "BROWSE"},    {EditVariant::History, "V", "CEN", "EDIT"},
      {EditVariant::History, "0", "CEN", "EDIT"},   {EditVariant::History, "O", "CEN", "BROWSE"},
      {EditVariant::Order, "V", "CEN", "EDIT"},     {EditVariant::Order, "P", "CEN", "BROWSE"},
      {EditVariant::Order, "V", "EVA", "BROWSE"},
  };
  // On a failure the message shows the variant as a number, then the status and the owner.
  for (const Case& c : cases)
    EXPECT_EQ(ScreenMode(c.variant, c.status, c.owner, "CEN"), c.mode)
        << static_cast<int>(c.variant) << c.status << c.owner;
}

class TakeOverTest : public testing::HeadOfficeDbTest {
 protected:
  std::string Owner(int64_t paket) {
    return Text("SELECT USRPRJ FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", paket}});
  }
  std::string Status(int64_t paket) {
    return Text("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", paket}});
  }
};

// Six clerks CEN0 to CEN5, each on its own connection, claim the package. Each thread spins until
// all six have started so that the claims overlap. Exactly one claim may succeed, and none may
// throw.
TEST_P(TakeOverTest, ExactlyOneOfManyClerksClaimingAtOnceOwnsThePackage) {
  const int64_t paket = SentPackage(20, {"T"}, nullptr);
  constexpr int kClerks = 6;
  std::vector<std::unique_ptr<data::pool::TDM>> clerks;
  for (int i = 0; i < kClerks; ++i) clerks.push_back(NewDM("CEN" + std::to_string(i), 1, "C"));
  std::atomic<int> ready{0}, owners{0}, failures{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kClerks; ++i)
    threads.emplace_back([&, i] {
      ++ready;
      while (ready < kClerks) std::this_thread::yield();
      try {
        if (TakeOverPackage(*clerks[i], paket, std::nullopt)) ++owners;
      } catch (...) {
        ++failures;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(owners, 1);
  // The winner is not known in advance, so only the "CEN" prefix of the owner is checked.
  EXPECT_EQ(Owner(paket).rfind("CEN", 0), 0u);
  EXPECT_EQ(Status(paket), "O");
}

// Claiming again keeps ownership, another clerk is refused, and a release clears the owner. Once
// the orders are R and the package is Z, a release leaves the owner in place and a new claim
// fails. An unknown package id throws.
TEST_P(TakeOverTest, OwnerKeepsItReleaseFreesItAndAFinishedPackageStaysClosed) {
  const int64_t paket = SentPackage(20, {"T"}, nullptr);
  auto eva = NewDM("EVA", 1, "C");
  EXPECT_TRUE(TakeOverPackage(Clerk(), paket, std::nullopt));
  EXPECT_TRUE(TakeOverPackage(Clerk(), paket, std::nullopt));  // already mine
  EXPECT_FALSE(TakeOverPackage(*eva, paket, std::nullopt));
  EXPECT_EQ(Owner(paket), "CEN");
  UnlockPackage(Clerk(), paket);
  EXPECT_EQ(Owner(paket), "");
  // The optional argument is given as 20, the contract the package was sent on.
  EXPECT_TRUE(TakeOverPackage(*eva, paket, 20));
  EXPECT_EQ(Owner(paket), "EVA");
  Exec("UPDATE NETNRC SET STATUS = 'R' WHERE IDNETPAKET = :I", {{"I", paket}});
  Exec("UPDATE NETPAKET SET STATUS = 'Z' WHERE IDNETPAKET = :I", {{"I", paket}});
  UnlockPackage(*eva, paket);
  EXPECT_EQ(Owner(paket), "EVA");
  EXPECT_FALSE(TakeOverPackage(*eva, paket, std::nullopt));
  EXPECT_EQ(Status(paket), "Z");
  EXPECT_THROW(UnlockPackage(Clerk(), 987654), RadodError);
}

// Every TakeOverTest runs once on each backend.
RADOD_ON_BOTH_BACKENDS(TakeOverTest);

}  // namespace
}  // namespace radod::domain::headoffice
