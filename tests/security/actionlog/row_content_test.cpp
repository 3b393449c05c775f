// Content texts of entries, their reading back, the secret columns and the cut to a width.
#include "security/actionlog/row_content.h"

#include <gtest/gtest.h>

namespace radod::security {
namespace {

using data::FieldDef;
using data::FieldType;
using data::Value;

// Builds entry content texts from a one-row user data set whose GSL column holds a password hash.
// The same row is checked against different subject lists: the text for OSB keeps every field,
// while USR, "usr" anywhere in the list, or USR_GSL leave GSL out. ParseRowContent splits a
// content text back into value and name pairs. CutToWidth cuts a text to a width counted in
// characters.
data::DataSet UserRow() {
  data::DataSet ds({FieldDef{"USR", FieldType::String, 20}, FieldDef{"GSL", FieldType::String, 255},
                    FieldDef{"DANGSL", FieldType::Date}, FieldDef{"GSLNAP", FieldType::Int16}});
  ds.Open();
  ds.LoadRow({Value("ANA"), Value("$argon2id$secret"), Value(), Value(2)});
  return ds;
}

TEST(RowContentTest, EveryFieldInOrderWithoutTheSecretOnes) {
  const data::DataSet ds = UserRow();
  // Each field gives "value#|name#|" in field order, and the null DANGSL date gives an empty
  // value.
  const std::string all = "ANA#|USR#|$argon2id$secret#|GSL#|#|DANGSL#|2#|GSLNAP#|";
  const std::string withoutPassword = "ANA#|USR#|#|DANGSL#|2#|GSLNAP#|";
  EXPECT_EQ(RowContent(ds, {"OSB"}), all);
  EXPECT_EQ(RowContent(ds, {"USR"}), withoutPassword);
  EXPECT_EQ(RowContent(ds, {"NETPAKET", "usr"}), withoutPassword);
  EXPECT_EQ(RowContent(ds, {"USR_GSL"}), withoutPassword);
  EXPECT_EQ(ParseRowContent(withoutPassword),
            (std::vector<std::pair<std::string, std::string>>{
                {"ANA", "USR"}, {"", "DANGSL"}, {"2", "GSLNAP"}}));
}

TEST(RowContentTest, ReadingBackIgnoresATrailingValueWithoutName) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ParseRowContent(""), Pairs{});
  // A value with no name after it, here "5", is dropped rather than paired with an empty name.
  EXPECT_EQ(ParseRowContent("5#|"), Pairs{});
  EXPECT_EQ(ParseRowContent("5#|Id#|x"), (Pairs{{"5", "Id"}}));
  EXPECT_EQ(ParseRowContent("#|A#|#|B#|"), (Pairs{{"", "A"}, {"", "B"}}));
}

TEST(RowContentTest, TextsAreCutToWidthInCharacters) {
  struct Case {
    std::string text;
    int width;
    std::string cut;
  };
  // Width counts characters, so the two-byte letters of "ČŠŽćđ" cut at 3 keep three letters, and a
  // width of 0 or less keeps the whole text.
  const std::vector<Case> cases = {
      {"NETPAKETCEN", 8, "NETPAKET"},
      {"NETPAKET", 8, "NETPAKET"},
      {"ABC", 8, "ABC"},
      {"ČŠŽćđ", 3, "ČŠŽ"},
      {"aČb", 2, "aČ"},
      {"", 1, ""},
      {"whole", 0, "whole"},
      {"whole", -1, "whole"},
  };
  for (const Case& c : cases) EXPECT_EQ(CutToWidth(c.text, c.width), c.cut) << c.text;
}

}  // namespace
}  // namespace radod::security
