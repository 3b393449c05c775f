// Password character classes, the class message, case folding and stored forms.
#include <gtest/gtest.h>

#include "common/errors.h"
#include "datapacket/packet_format.h"
#include "security/password_hash.h"
#include "security/password_policy.h"

namespace radod::security {
namespace {

// Tests the password rules: which character classes a password holds, the message naming the
// missing classes, case folding of Central European letters, and the stored forms. HashPassword
// gives an argon2id value whose form depends on the case rule. With that rule set to false the
// value starts with "{U}" and passwords are compared after folding. VerifyPassword reports both
// whether the password matches and whether the stored value should be made anew.
TEST(PasswordPolicy, ChecksEachRequiredClass) {
  struct Case {
    const char* password;
    bool lower, digit, special, upper, ok;
  } cases[] = {
      {"abc", true, false, false, false, true},    {"ABC", true, false, false, false, false},
      {"ČŠŽ", false, false, false, true, true},    {"čšž", true, false, false, false, true},
      {"đ1", true, true, false, false, true},      {"abc", false, true, false, false, false},
      {"a b", false, false, true, false, false},   // a blank (32) is not special
      {"a~", false, false, true, false, true},     {"a@", false, false, true, false, true},
      {"a[", false, false, true, false, true},     {"a{", false, false, true, false, true},
      {"Aa1!", true, true, true, true, true},      {"", false, false, false, false, true},
      {"é", true, false, false, false, false},     // only the code page's own letters count
  };
  // CheckPasswordCharacters takes its required classes in the order lower, digit, special, upper.
  for (const Case& c : cases)
    EXPECT_EQ(CheckPasswordCharacters(c.password, c.lower, c.digit, c.special, c.upper), c.ok) << c.password;
}

TEST(PasswordPolicy, NamesTheRequiredClassesInOrder) {
  const std::string prefix = "Novo geslo ni ustrezno, vsebovati mora vsaj 1 ";
  // PasswordClassMessage takes lower, upper, special, digit; (true, false, false, true) asks for a
  // lower-case letter and a digit.
  EXPECT_EQ(PasswordClassMessage(true, false, false, true), prefix + "malo črko in številko.");
  EXPECT_EQ(PasswordClassMessage(true, true, true, true), prefix + "malo črko, veliko črko, znak in številko.");
  EXPECT_EQ(PasswordClassMessage(false, false, true, false), prefix + "znak.");
  EXPECT_EQ(PasswordClassMessage(false, true, true, true), prefix + "veliko črko, znak in številko.");
}

TEST(PasswordPolicy, FoldsCaseOfCentralEuropeanLetters) {
  // Only letters are folded: "ß" and "1" come back unchanged.
  EXPECT_EQ(FoldPasswordCase("abc čšžćđ xyz ß1"), "ABC ČŠŽĆĐ XYZ ß1");
  EXPECT_EQ(FoldPasswordCase("ĺľŕ"), "ĹĽŔ");
  // The length counts characters, so the three two-byte letters give 3.
  EXPECT_EQ(PasswordLength("čšž"), 3u);
}

TEST(PasswordHash, StoresArgon2idAndComparesByTheCaseRule) {
  const std::string exact = HashPassword("Geslo.č1", true);
  EXPECT_TRUE(exact.starts_with("$argon2id$"));
  // With the case rule true, the all-capital spelling must not match.
  EXPECT_TRUE(VerifyPassword(exact, "Geslo.č1", true).matches);
  EXPECT_FALSE(VerifyPassword(exact, "GESLO.Č1", true).matches);
  EXPECT_FALSE(VerifyPassword(exact, "Geslo.č1", true).needsRehash);

  const std::string folded = HashPassword("Geslo.č1", false);
  EXPECT_TRUE(folded.starts_with("{U}$argon2id$"));
  EXPECT_TRUE(VerifyPassword(folded, "gESLO.Č1", false).matches);
  EXPECT_FALSE(VerifyPassword(folded, "geslo.c1", false).matches);
  // The folded hash does not carry the password's own text.
  EXPECT_EQ(folded.find("Geslo"), std::string::npos);
  // The rule changed since the hash was made: it still checks, and asks to be made anew.
  EXPECT_TRUE(VerifyPassword(folded, "Geslo.č1", true).needsRehash);
}

TEST(PasswordHash, AcceptsAnOldBase64ValueOnceAndAsksForAHash) {
  const std::string old = datapacket::Base64Encode("Geslo\xE8");  // "Geslo" + č in code page 1250
  // The old value matches and is flagged for rehashing, so the caller can store a hash in its
  // place.
  PasswordCheck check = VerifyPassword(old, "Geslo\xC4\x8D", true);
  EXPECT_TRUE(check.matches);
  EXPECT_TRUE(check.needsRehash);
  EXPECT_TRUE(VerifyPassword(old, "GESLOČ", false).matches);
  EXPECT_FALSE(VerifyPassword(old, "GESLOČ", true).matches);
  // A stored value that is neither a hash nor valid Base64 throws ecErrorDecodePassword instead of
  // giving a plain mismatch.
  try {
    VerifyPassword("***not base64***", "x", true);
    ADD_FAILURE();
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "ecErrorDecodePassword");
  }
}

}  // namespace
}  // namespace radod::security
