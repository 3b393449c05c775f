// TFilter on both backends: no rows until a lookup, key lookups and ranges with the sort-last
// sentinel, the filter language with parameters, and hostile values that stay values.
#include "data/query/filter_table.h"

#include <gtest/gtest.h>

#include "query_fixture.h"

namespace radod::data::query {
namespace {

using testing::ErrorOf;
using testing::kHostile;
using testing::kLast;

// Tests TFilter, a table over OSB whose rows are chosen by a filter. Open shows no rows through
// the filter SFOSB = 0. FindKeyRange, SetKeyRange, SetFilter and SetVarFilter with parameters each
// replace that filter. The fixture gives each backend a TFilter named tOsb over the OSB data of
// QueryDbTest, and Ids lists SFOSB of the current rows in their order. The cases cover index
// fields extended by the key, ranges ending in the sort-last sentinel, values written by field
// type, the filter language, hostile values, delayed and nested updates, index names, pending
// edits and undeclared columns.
class FilterTableTest : public testing::QueryDbTest {
 protected:
  void SetUp() override {
    QueryDbTest::SetUp();
    if (IsSkipped()) return;
    table_ = std::make_unique<TFilter>(&Db(), "tOsb");
    // The name is given in lower case, and TableName reports it in upper case.
    table_->SetTableName("osb");
  }

  std::vector<int64_t> Ids() {
    std::vector<int64_t> out;
    for (const Row& row : table_->Rows())
      out.push_back(row.values[table_->FieldIndex("SFOSB")].AsInt());
    return out;
  }

  std::unique_ptr<TFilter> table_;
};

TEST_P(FilterTableTest, OpensShowingNoRowsEvenForTheZeroKey) {
  table_->Open();
  EXPECT_EQ(table_->TableName(), "OSB");
  EXPECT_EQ(table_->KeyFields(), "SFOSB");
  EXPECT_EQ(table_->IndexFieldNames(), "SFOSB");
  EXPECT_TRUE(table_->IsEmpty());
  EXPECT_TRUE(table_->Filtered());
  EXPECT_EQ(table_->Filter(), "SFOSB = 0");
  table_->First();
  EXPECT_TRUE(table_->Eof());

  // A key range replaces the no-rows filter, and ShowNoRows brings the empty state back.
  table_->SetIndexFieldNames("NZV");
  table_->SetKeyRange({"A"}, {"Z"});
  EXPECT_FALSE(table_->IsEmpty());
  table_->ShowNoRows();
  EXPECT_TRUE(table_->IsEmpty());
}

TEST_P(FilterTableTest, FindKeyRangeReadsOneRowByKey) {
  table_->Open();
  // FindKeyRange returns whether the filter it sets matches any row. A miss leaves the table empty
  // rather than on the earlier row.
  ASSERT_TRUE(table_->FindKeyRange({2}));
  EXPECT_EQ(table_->Filter(), "SFOSB = 2");
  EXPECT_EQ(table_->RecordCount(), 1u);
  // Text with a Slovenian letter, a date and a float each read back as their own field type.
  EXPECT_EQ(table_->FieldByName("NZV").AsString(), "ABCč");
  EXPECT_EQ(table_->FieldByName("DAN").AsDateTime(), DateTime::FromDate(2026, 1, 3));
  EXPECT_DOUBLE_EQ(table_->FieldByName("VRD").AsFloat(), 3.0);
  EXPECT_FALSE(table_->FindKeyRange({99}));
  EXPECT_TRUE(table_->IsEmpty());
}

TEST_P(FilterTableTest, EmptyTextKeyFiltersOnTheSentinelAndFindsNothing) {
  table_->Open();
  table_->SetIndexFieldNames("NZV");
  // The key SFOSB is appended to every index, so rows with equal names still have a fixed order.
  EXPECT_EQ(table_->IndexFieldNames(), "NZV;SFOSB");
  // An empty text key does not match everything. It is compared with the sentinel alone, which no
  // stored name equals.
  EXPECT_FALSE(table_->FindKeyRange({""}));
  EXPECT_EQ(table_->Filter(), "NZV = '" + kLast + "'");
}

TEST_P(FilterTableTest, FewerValuesThanIndexFieldsFilterTheLeadingOnes) {
  table_->Open();
  table_->SetIndexFieldNames("KrtBnk;NZV");
  EXPECT_EQ(table_->IndexFieldNames(), "KrtBnk;NZV;SFOSB");
  // One value against a three-field index filters only KRTBNK; NZV and SFOSB then just order the
  // rows.
  ASSERT_TRUE(table_->FindKeyRange({"K1"}));
  EXPECT_EQ(table_->Filter(), "KRTBNK = 'K1'");
  // Ordered by the name (ć before š), then by the key.
  EXPECT_EQ(Ids(), (std::vector<int64_t>{9, 1, 5, 3, 7, 11}));
}

TEST_P(FilterTableTest, KeyRangeUpToTheSentinelTakesTheSlovenianLetters) {
  table_->Open();
  table_->SetIndexFieldNames("NZV");
  // Because the sentinel sorts after every letter used, the range from ABC to ABC plus the
  // sentinel takes each name that starts with ABC.
  table_->SetKeyRange({"ABC"}, {"ABC" + kLast});
  EXPECT_EQ(table_->Filter(), "NZV >= 'ABC' AND NZV <= 'ABC" + kLast + "'");
  // Code point order: ć < č < đ < š < ž.
  EXPECT_EQ(Ids(), (std::vector<int64_t>{1, 5, 2, 6, 3, 4}));
}

TEST_P(FilterTableTest, SQLSetRangeWritesValuesByTheFieldType) {
  table_->Open();
  struct Case {
    const char* index;
    std::vector<Value> start, end;
    std::string text;
  };
  // The cases show the rules. Equal start and end give =, and a missing side drops that bound.
  // Both missing give an empty text. Text is quoted with doubled quotes, and null is written as =
  // NULL. On a two-field index the equal leading field gets = and the last gets the range. Dates
  // are written as dd.mm.yyyy hh:mm:ss.
  const Case cases[] = {
      {"SfOsb", {1}, {1}, "SFOSB = 1"},
      {"SfOsb", {1}, {5}, "SFOSB >= 1 AND SFOSB <= 5"},
      {"SfOsb", {1}, {}, "SFOSB >= 1"},
      {"SfOsb", {}, {5}, "SFOSB <= 5"},
      {"SfOsb", {}, {}, ""},
      {"VRD", {1.5}, {1.5}, "VRD = 1.5"},
      {"NZV", {"O'Brien"}, {"O'Brien"}, "NZV = 'O''Brien'"},
      {"NZV", {Value()}, {Value()}, "NZV = NULL"},
      {"NZV;SfOsb", {"A", 1}, {"A", 2}, "NZV = 'A' AND SFOSB >= 1 AND SFOSB <= 2"},
      {"DAN",
       {DateTime::FromDate(2026, 1, 2)},
       {DateTime::FromDate(2026, 1, 2).AddSeconds(5)},
       "DAN >= '02.01.2026 00:00:00' AND DAN <= '02.01.2026 00:00:05'"},
  };
  for (const Case& c : cases) {
    table_->SetIndexFieldNames(c.index);
    EXPECT_EQ(table_->SQLSetRange(c.start, c.end), c.text) << c.index;
  }
  // SLIKA is a blob field, which has no text form here, so SQLSetRange throws and names the table
  // object and the table.
  table_->SetIndexFieldNames("SLIKA");
  EXPECT_EQ(ErrorOf([&] { table_->SQLSetRange({Value()}, {Value()}); }),
            "ecSQLSetRangeUnknownType: SQLSetRange : Unknown field type: ftBlob (tOsb.OSB)");
}

TEST_P(FilterTableTest, HostileKeyValuesFindOnlyTheirOwnRow) {
  table_->Open();
  table_->SetIndexFieldNames("NZV");
  ASSERT_TRUE(table_->FindKeyRange({kHostile}));
  EXPECT_EQ(Ids(), std::vector<int64_t>{9});
  // The quotes inside the value are doubled, so the whole value stays one text literal.
  EXPECT_EQ(table_->Filter(), "NZV = ''' OR ''1''=''1'");
  for (const char* value : {"x'; DROP TABLE OSB; --", "--", ";", "' OR 1=1 --", "ABC' OR 'a'='a"})
    EXPECT_FALSE(table_->FindKeyRange({value})) << value;
  table_->SetIndexFieldNames("SfOsb");
  // On an integer index, a text that is not an integer is refused before any filter is built.
  EXPECT_EQ(ErrorOf([&] { table_->FindKeyRange({"1 OR 1=1"}); }),
            "ecInvalidInteger: '1 OR 1=1' is not a valid integer value");
  // After every hostile lookup OSB still holds its 12 rows.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OSB"), 12);
}

TEST_P(FilterTableTest, HandWrittenFilterTextsBindTheirValues) {
  table_->Open();
  // SetFilter takes the filter language directly. A trailing * inside the quotes makes a prefix
  // match.
  table_->SetFilter("KrtBnk='K1' and NZV = 'O''Brien'");
  EXPECT_EQ(Ids(), std::vector<int64_t>{11});
  table_->SetFilter("NZV = 'ABC*'");
  EXPECT_EQ(Ids(), (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
  // A condition must compare a field with a value, so a comparison of two literals is refused, as
  // is a field the table lacks.
  EXPECT_EQ(ErrorOf([&] { table_->SetFilter("NZV = 'x' OR '1'='1'"); }),
            "ecFilterExpression: Invalid filter expression: NZV = 'x' OR '1'='1'");
  EXPECT_EQ(ErrorOf([&] { table_->SetFilter("GESLO = 'x'"); }),
            "ecFieldNotFound: Field 'GESLO' not found");
}

TEST_P(FilterTableTest, VarFilterWithAnUnsetParameterShowsNoRows) {
  table_->Open();
  // One parameter comes from :SFOSB, typed like its field.
  table_->SetVarFilter({"SFOSB = :SFOSB"});
  ASSERT_EQ(table_->Params().size(), 1u);
  EXPECT_EQ(table_->Params()[0].type, FieldType::Int32);
  // A parameter that was never set yields the no-rows filter.
  table_->ApplyFilter();
  EXPECT_EQ(table_->Filter(), "SFOSB = 0");
  EXPECT_TRUE(table_->IsEmpty());
  // The parameter name matches regardless of case, and the text "2" becomes the integer 2.
  // SetParams refilters at once, and each line is wrapped in parentheses.
  table_->SetParams({{"sfosb", Value("2")}});
  EXPECT_EQ(table_->Filter(), "(SFOSB = 2)");
  EXPECT_EQ(Ids(), std::vector<int64_t>{2});
  EXPECT_EQ(ErrorOf([&] { table_->SetParam("X", 1); }),
            "ecDbUnknownParam: Parameter 'X' not found");
}

TEST_P(FilterTableTest, LikeIsAnUpperCasePrefixRange) {
  table_->Open();
  table_->SetIndexFieldNames("NZV");
  // An unquoted LIKE value is upper-cased and turned into a range that ends with the sentinel.
  table_->SetVarFilter({"NZV LIKE abc"});
  EXPECT_EQ(table_->Filter(), "(NZV>='ABC' AND NZV<='ABC" + kLast + "')");
  EXPECT_EQ(Ids(), (std::vector<int64_t>{1, 5, 2, 6, 3, 4}));
  EXPECT_EQ(ErrorOf([&] { table_->SetVarFilter({"NZV LIKE"}); }),
            "ecTFilterSyntax: Invalid TFilter syntax :NZV LIKE");
}

TEST_P(FilterTableTest, CaseInsensitiveLikeMatchesEitherCase) {
  table_->Open();
  table_->SetIndexFieldNames("SfOsb");
  // Case-insensitive LIKE keeps the prefix form 'ABC*' and compares in upper case. That is why row
  // 10 joins the rows found by the case-sensitive prefix.
  table_->SetCaseInsensitiveFilter(true);
  table_->SetVarFilter({"NZV LIKE :N"});
  table_->SetParams({{"N", "abc"}});
  EXPECT_EQ(table_->Filter(), "(NZV='ABC*')");
  EXPECT_TRUE(table_->FilterCaseInsensitive());
  EXPECT_EQ(Ids(), (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 10}));
  // An empty value drops a LIKE condition, which leaves no condition at all.
  table_->SetParams({{"N", ""}});
  EXPECT_TRUE(table_->IsEmpty());
}

TEST_P(FilterTableTest, OrLinksGroupConditionsAndLinesAreAnded) {
  table_->Open();
  // Within a line, OR binds conditions into groups and AND separates the groups; each line is one
  // more ANDed group. With S = 8 only row 2 meets both groups. With S = 1, row 1 passes the second
  // group as well.
  table_->SetVarFilter({"SFOSB = 1 OR SFOSB = 2 AND KRTBNK = K2 OR SFOSB = :S", "NZV <> ABB"});
  table_->SetParams({{"S", 8}});
  EXPECT_EQ(table_->Filter(),
            "(SFOSB = 1 OR SFOSB = 2) AND (KRTBNK = K2 OR SFOSB = 8) AND (NZV <> ABB)");
  EXPECT_EQ(Ids(), std::vector<int64_t>{2});
  table_->SetParams({{"S", 1}});
  EXPECT_EQ(Ids(), (std::vector<int64_t>{1, 2}));
  // Double quotes read as single quotes.
  table_->SetVarFilter({"NZV = \"ABD\""});
  EXPECT_EQ(table_->Filter(), "(NZV = 'ABD')");
  EXPECT_EQ(Ids(), std::vector<int64_t>{7});
}

TEST_P(FilterTableTest, HostileParameterValuesStayValues) {
  table_->Open();
  table_->SetVarFilter({"NZV = :N"});
  // The quotes of the hostile value are doubled, so it matches only the row that stores that text.
  table_->SetParams({{"N", kHostile}});
  EXPECT_EQ(Ids(), std::vector<int64_t>{9});
  EXPECT_EQ(table_->Filter(), "(NZV = ''' OR ''1''=''1')");
  for (const char* value : {"x'; DROP TABLE OSB; --", "' OR 1=1 --", "--", ";"}) {
    table_->SetParams({{"N", value}});
    EXPECT_TRUE(table_->IsEmpty()) << value;
  }
  table_->SetVarFilter({"NZV LIKE :N"});
  // A quote inside a LIKE value is part of the prefix. A lone quote finds the row whose name
  // starts with one.
  table_->SetParams({{"N", "' OR '2"}});
  EXPECT_TRUE(table_->IsEmpty());
  table_->SetParams({{"N", "'"}});
  EXPECT_EQ(Ids(), std::vector<int64_t>{9});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OSB"), 12);
}

TEST_P(FilterTableTest, SelectabilityDelayAndCloseOnFilterChange) {
  // With a threshold of 2 and two lines, no rows appear until both parameters are set.
  table_->SetSelectabilityTreshold(2);
  table_->SetVarFilter({"KRTBNK = :K", "SFOSB > :S"});
  table_->OpenFiltered();
  table_->SetParams({{"K", "K1"}});
  EXPECT_TRUE(table_->IsEmpty());
  table_->SetParams({{"S", 6}});
  EXPECT_EQ(Ids(), (std::vector<int64_t>{7, 9, 11}));

  // DelayUpdate nests. Two true calls need two false calls, and the rows only change to reflect S
  // = 8 after the second.
  table_->SetDelayUpdate(true);
  table_->SetDelayUpdate(true);
  table_->SetParams({{"S", 8}});
  table_->SetDelayUpdate(false);
  EXPECT_TRUE(table_->DelayUpdate());
  EXPECT_EQ(Ids(), (std::vector<int64_t>{7, 9, 11}));
  table_->SetDelayUpdate(false);
  EXPECT_EQ(Ids(), (std::vector<int64_t>{9, 11}));

  table_->Close();
  // With CloseOnFilterChange, ApplyFilter closes the table instead of filtering again.
  // OpenFiltered reopens it with the same filter.
  table_->SetCloseOnFilterChange(true);
  table_->OpenFiltered();
  EXPECT_EQ(Ids(), (std::vector<int64_t>{9, 11}));
  table_->ApplyFilter();
  EXPECT_FALSE(table_->Active());
  table_->ApplyFilter();
  EXPECT_FALSE(table_->Active());
  table_->OpenFiltered();
  EXPECT_EQ(Ids(), (std::vector<int64_t>{9, 11}));
}

TEST_P(FilterTableTest, IndexNameOrdersTheRowsAndATableNameLosesItsDbSuffix) {
  Db().Execute("CREATE INDEX OSB_KRT_NZV ON OSB (KrtBnk, NZV)");
  TFilter table(&Db(), "tOsb");
  // TableName keeps the .db suffix until the table opens, and then drops it.
  table.SetTableName("osb.db");
  EXPECT_EQ(table.TableName(), "OSB.DB");
  table.SetVarFilter({"SFOSB > 6"});
  table.OpenFiltered();
  EXPECT_EQ(table.TableName(), "OSB");
  // The rows follow the index columns KrtBnk and NZV. values[0] is read here as SFOSB.
  table.SetIndexName("OSB_KRT_NZV");
  std::vector<int64_t> ids;
  for (const Row& row : table.Rows()) ids.push_back(row.values[0].AsInt());
  EXPECT_EQ(ids, (std::vector<int64_t>{9, 7, 11, 8, 10}));
  // An unknown index name is reported as an unknown field.
  EXPECT_EQ(ErrorOf([&] { table.SetIndexName("NO_SUCH_INDEX"); }),
            "ecDbUnknownField: Field 'NO_SUCH_INDEX' not found");
}

TEST_P(FilterTableTest, ALookupPostsAPendingEdit) {
  table_->Open();
  ASSERT_TRUE(table_->FindKeyRange({1}));
  // The next lookup posts this pending edit first, so row 1 keeps the new name when it is read
  // back.
  table_->Edit();
  table_->Set("NZV", "posted by the lookup");
  ASSERT_TRUE(table_->FindKeyRange({2}));
  ASSERT_TRUE(table_->FindKeyRange({1}));
  EXPECT_EQ(table_->FieldByName("NZV").AsString(), "posted by the lookup");
  // A lookup after Append leaves OSB at 12 rows.
  table_->Append();
  ASSERT_TRUE(table_->FindKeyRange({2}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OSB"), 12);
}

TEST_P(FilterTableTest, AFailedParseKeepsTheParameters) {
  table_->SetVarFilter({"SFOSB = :S"});
  table_->SetParam("S", 3);
  // A failed parse keeps the old parameters. The next filter keeps S's value by name and adds N as
  // null.
  EXPECT_EQ(ErrorOf([&] { table_->SetVarFilter({"SFOSB = :S OR"}); }),
            "ecTFilterSyntax: Invalid TFilter syntax :SFOSB = :S OR");
  EXPECT_EQ(table_->ParamValue("S"), Value(3));
  table_->SetVarFilter({"SFOSB = :S", "NZV = :N"});
  EXPECT_EQ(table_->ParamValue("S"), Value(3));
  EXPECT_TRUE(table_->ParamValue("N").IsNull());
}

TEST_P(FilterTableTest, UndeclaredColumnsBecomeHiddenFields) {
  // SfOsb is declared Int16 but comes back as Int32. OSB columns left undeclared are appended as
  // hidden fields, six fields in all, and remain readable by name.
  table_->SetFields({{"SfOsb", FieldType::Int16}, {"Nzv", FieldType::String, 35}});
  table_->Open();
  ASSERT_EQ(table_->FieldCount(), 6);
  EXPECT_EQ(table_->Fields()[0].type, FieldType::Int32);
  EXPECT_FALSE(table_->Fields()[1].hidden);
  EXPECT_EQ(table_->Fields()[2].name, "KRTBNK");
  EXPECT_TRUE(table_->Fields()[2].hidden);
  ASSERT_TRUE(table_->FindKeyRange({11}));
  EXPECT_EQ(table_->FieldByName("Nzv").AsString(), "O'Brien");
  EXPECT_EQ(table_->FieldByName("KRTBNK").AsString(), "K1");
}

RADOD_ON_BOTH_BACKENDS(FilterTableTest);

}  // namespace
}  // namespace radod::data::query
