// Session identifiers and the SID line of the cookie.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "security/session_id.h"

namespace radod::security {
namespace {

// Checks session identifiers and their storage form: NewSessionId yields 32 upper-case hex
// characters with no repeat in 1000 draws, and StoredSessionKey is an upper-case hex SHA-256 that
// is deterministic and differs both from its input and from its own rehash.
TEST(SessionId, Is32UpperCaseHexCharactersAndNeverRepeats) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string sid = NewSessionId();
    EXPECT_TRUE(std::regex_match(sid, std::regex("[0-9A-F]{32}"))) << sid;
    EXPECT_TRUE(seen.insert(sid).second);
  }
}

TEST(SessionId, IsStoredAsItsSha256InUpperCaseHex) {
  // The published SHA-256 of "abc".
  EXPECT_EQ(StoredSessionKey("abc"),
            "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
  const std::string sid = NewSessionId();
  EXPECT_EQ(StoredSessionKey(sid), StoredSessionKey(sid));
  EXPECT_NE(StoredSessionKey(sid), sid);
  EXPECT_NE(StoredSessionKey(sid), StoredSessionKey(StoredSessionKey(sid)));
}

// Names match without regard to case but only as a whole name, so SIDX and XSID give nothing. A
// later SID line never overrides the first, and an absent or empty value gives an empty string.
TEST(SessionId, IsReadFromTheFirstSidLineOfTheCookie) {
  struct Case {
    const char* cookie;
    const char* sid;
  } cases[] = {
      {"SID=ABC", "ABC"},
      {"X=1\r\nsid=abc\r\nSID=later", "abc"},
      {"X=1\nSid=xyz\n", "xyz"},
      {"SIDX=1\r\nXSID=2", ""},
      {"", ""},
      {"SID=", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SidFromCookie(c.cookie), c.sid) << c.cookie;
}

}  // namespace
}  // namespace radod::security
