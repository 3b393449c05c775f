// Payment references under every model with every message, the check digit, and the stored
// and displayed forms of account numbers.
#include "domain/accounts/account_rules.h"

#include <gtest/gtest.h>

namespace radod::domain::accounts {
namespace {

// kWrong is the prefix that the specific reasons below are appended to.
const std::string kWrong = "Napačen sklic. ";
const std::string kDigit = "Napaka. Napačna kontrolna številka v sklicu.";
const std::string kThree = "Napačen sklic. Potrebni so vsi trije sklopi v sklicu.";
const std::string kTwo = "Napačen sklic. Potrebna sta vsaj dva sklopa v sklicu.";
const std::string kSegment =
    "Napačen sklic. Eden od sklopov sklica je predolg. (Dolžina Sklopa <=12 oz. <=13 pri Modulu "
    "12).";

TEST(CheckReference, GeneralRulesAndTheirMessages) {
  struct Case {
    std::string model, reference, message;  // empty message: passes
  };
  // The cases show these rules. A model must be exactly two digits. A reference may hold only
  // digits and single inner hyphens. There may be at most three segments, each of up to 12 digits
  // (13 under model 12). Model 99 requires an empty reference.
  const Case cases[] = {
      {"", "", ""},
      {"05", "", "Napaka prazen Sklic."},
      {"", "1", "Napačen Modul v Sklicni številki."},
      {"5", "1", "Napačen Modul v Sklicni številki."},
      {"5a", "1", "Napačen Modul v Sklicni številki."},
      {"005", "1", "Napačen Modul v Sklicni številki."},
      {"00", std::string(23, '1'),
       "Napačen sklic. Sklic je predolg. Dolžina je 23 pri dovoljeni dolžini do 20 znakov."},
      {"00", "123456789012-123456789", ""},  // 22 characters pass
      {"00", "12a4", "Napačen sklic. Dovoljene so le številke in vezaj."},
      {"00", "12 4", "Napačen sklic. Dovoljene so le številke in vezaj."},
      {"00", "-123", kWrong + "Na prvem ali zadnjem mestu ne sme biti vezaja."},
      {"00", "123-", kWrong + "Na prvem ali zadnjem mestu ne sme biti vezaja."},
      {"00", "12--3", kWrong + "Dva vezaja skupaj nista dovoljena."},
      {"00", "1-2-3-4", kWrong + "Dovoljeni so največ trije sklopi."},
      {"00", "1234567890123", kSegment},
      {"00", "1-1234567890123", kSegment},
      {"12", "1234567890125", ""},
      {"12", "12345678901234", kSegment},
      {"99", "", ""},
      {"99", "1", kWrong + "Sklic mora biti prazen."},
      {"33", "17", ""},  // another model: one segment, no check digit
  };
  // A passing reference yields an empty optional, which value_or turns into the empty expected
  // message.
  for (const Case& c : cases) {
    const auto failure = CheckReference(c.model, c.reference);
    EXPECT_EQ(failure.value_or(""), c.message) << c.model << " / " << c.reference;
  }
}

TEST(CheckReference, EveryModelItsSegmentsAndControlStrings) {
  // For "123455", the check digit 5 is excluded. The remaining digits, from the right, give 5*2 +
  // 4*3 + 3*4 + 2*5 + 1*6 = 50. Then 50 mod 11 = 6, and 11 - 6 = 5.
  ASSERT_EQ(ReferenceCheckDigit("123455"), 5);
  ASSERT_EQ(ReferenceCheckDigit("0"), 0);
  ASSERT_EQ(ReferenceCheckDigit("19"), 9);
  struct Case {
    std::string model, reference, message;
  };
  // The cases show that models 01 to 08 and 10 need three segments and that 09, 11 and 38 need at
  // least two. For "01" "1-2-36", the digits 1, 2, 3 give 3*2 + 2*3 + 1*4 = 16. Then 16 mod 11 =
  // 5, and 11 - 5 = 6, which matches the final 6, while "1-2-34" fails.
  const Case cases[] = {
      {"00", "123456", ""},     {"01", "12", kThree},      {"01", "1-2-34", kDigit},
      {"01", "1-2-36", ""},     {"02", "1-19-0", ""},      {"02", "1-18-0", kDigit},
      {"03", "19-19-0", ""},    {"03", "18-19-0", kDigit}, {"04", "19-5-0", ""},
      {"04", "19-5-1", kDigit}, {"05", "123455", ""},      {"05", "123456", kDigit},
      {"06", "1-1-9", ""},      {"07", "7-19-7", ""},      {"07", "7-18-7", kDigit},
      {"08", "1-9-0", ""},      {"09", "1", kTwo},         {"09", "1-9", ""},
      {"10", "0-1-9", ""},      {"11", "19", kTwo},        {"11", "19-0", ""},
      {"11", "19-1", kDigit},   {"12", "19", ""},          {"15", "19", ""},
      {"16", "19-19", ""},      {"17", "18", kDigit},      {"18", "0-0", ""},
      {"28", "0-19", ""},       {"38", "0", kTwo},         {"40", "19-0", ""},
      {"48", "19-18", kDigit},  {"55", "123455", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckReference(c.model, c.reference).value_or(""), c.message)
        << c.model << " / " << c.reference;
  }
}

TEST(ReferenceCheckDigit, WeightsRunTwoToSevenFromTheRight) {
  // 1234567890125 (model 12): sum 226, 226 mod 11 = 6, 11 - 6 = 5.
  EXPECT_EQ(ReferenceCheckDigit("1234567890125"), 5);
  // "110": 1*2 + 1*3 = 5, 11 - 5 = 6; remainders 0 ("00") and 1 ("60": 12) give 0.
  EXPECT_EQ(ReferenceCheckDigit("110"), 6);
  EXPECT_EQ(ReferenceCheckDigit("00"), 0);
  EXPECT_EQ(ReferenceCheckDigit("60"), 0);
  // With no digits before the check position, the result is 0.
  EXPECT_EQ(ReferenceCheckDigit(""), 0);
}

TEST(AccountForms, StoredAndDisplayedForms) {
  // The stored form drops spaces. With the second argument true it also drops hyphens.
  EXPECT_EQ(NormaliseAccount("0510 0801-2345 678", false), "05100801-2345678");
  EXPECT_EQ(NormaliseAccount("0510 0801-2345 678", true), "051008012345678");
  // An empty prefix is shown as "SI56". Digits are grouped in fours after the prefix, hyphens and
  // spaces are dropped, and letters are kept as written.
  EXPECT_EQ(DisplayAccount("", "051008012345678"), "SI56 0510 0801 2345 678");
  EXPECT_EQ(DisplayAccount("", "0510080123456789"), "SI56 0510 0801 2345 6789 ");
  EXPECT_EQ(DisplayAccount("DE89", "05-10 08"), "DE89 0510 08");
  EXPECT_EQ(DisplayAccount("", "IG12iG34"), "SI56 12iG 34");
}

}  // namespace
}  // namespace radod::domain::accounts
