// Lock paths: levels read from ";"-separated text with quotes, the kind and key texts of each
// level, and the order lock's one path.
#include "data/ids/kiv_lock.h"

#include <gtest/gtest.h>

#include "common/errors.h"

namespace radod::data::ids {
namespace {

TEST(TLockInfo, LevelsAreReadWithDoubleQuotesAsTheQuoteCharacter) {
  struct Case {
    std::string text;
    std::vector<std::string> levels;
  };
  // A doubled quote inside quotes yields one quote character. An empty text gives no levels, while
  // a separator at either end gives an empty level.
  const Case cases[] = {
      {"", {}},
      {"Naročila", {"Naročila"}},
      {"A;B;C", {"A", "B", "C"}},
      {"\"A;B\";C", {"A;B", "C"}},
      {"\"say \"\"hi\"\"\";x", {"say \"hi\"", "x"}},
      {"A;", {"A", ""}},
      {";A", {"", "A"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLockLevels(c.text), c.levels) << c.text;
}

TEST(TLockInfo, EachLevelLocksThePrefixOfKindsAndKeys) {
  // There are two kinds but three keys: the number of levels follows the keys, and levels past the
  // last kind reuse every kind.
  const TLockInfo path("K1;K2", "A;\"B;C\";D");
  ASSERT_EQ(path.Levels(), 3u);
  EXPECT_EQ(path.KindText(1), "K1");
  EXPECT_EQ(path.KeyText(1), "A");
  EXPECT_EQ(path.KindText(2), "K1;K2");
  EXPECT_EQ(path.KeyText(2), "A;B;C");
  EXPECT_EQ(path.KindText(3), "K1;K2");
  EXPECT_EQ(path.KeyText(3), "A;B;C;D");

  try {
    // A path with no key text is refused with ecBatchLockEmptyPath.
    TLockInfo("NAROCILA", "");
    FAIL() << "a path without key accepted";
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "ecBatchLockEmptyPath");
  }
}

TEST(TNarocilaLock, StandsForOneExclusiveLockOnTheOrders) {
  TNarocilaLock lock;
  EXPECT_EQ(lock.TypeCode(), 6);
  EXPECT_TRUE(lock.Paths().empty());
  lock.Refresh();
  // A second Refresh still leaves exactly one path, so Refresh replaces the paths rather than
  // adding to them.
  lock.Refresh();
  ASSERT_EQ(lock.Paths().size(), 1u);
  EXPECT_EQ(lock.Paths()[0].Kinds(), std::vector<std::string>{"NAROCILA"});
  EXPECT_EQ(lock.Paths()[0].Keys(), std::vector<std::string>{"Naročila"});
}

}  // namespace
}  // namespace radod::data::ids
