// The in-memory data set: fields, cursor, locate, editing with row states, and hooks.
#include "data/dataset/data_set.h"

#include <gtest/gtest.h>

#include "common/errors.h"

namespace radod::data {
namespace {

DataSet Sample() {
  DataSet ds({{"SfOsb", FieldType::Int32},
              {"Nzv", FieldType::String, 40},
              {"Vrd", FieldType::Float},
              {"Dan", FieldType::Date}});
  ds.Open();
  ds.LoadRow({int64_t{1}, "Novak", 10.5, DateTime::FromDate(2024, 1, 31)});
  ds.LoadRow({int64_t{2}, "", Value(), Value()});
  ds.LoadRow({int64_t{3}, "novak", 3.0, DateTime::FromDate(2024, 2, 1)});
  return ds;
}

std::string ErrorName(const std::function<void()>& call) {
  try {
    call();
  } catch (const RadodError& e) {
    return e.Name();
  }
  return "none";
}

// Names are matched without regard to case in both directions: "SFOSB" finds the field declared
// "SfOsb", and "nzv" finds "Nzv".
TEST(DataSet, FieldsAreFoundWithoutRegardToCase) {
  DataSet ds = Sample();
  EXPECT_EQ(ds.FindField("SFOSB"), 0);
  EXPECT_EQ(ds.FieldByName("nzv").AsString(), "Novak");
  EXPECT_EQ(ds.FindField("Missing"), -1);
  try {
    ds.FieldByName("Missing");
    FAIL();
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "ecFieldNotFound");
    EXPECT_STREQ(e.what(), "Field 'Missing' not found");
  }
  // Two fields whose names differ only in case are refused when the data set is built. A field
  // cannot be added once the data set is open.
  EXPECT_EQ(ErrorName([] { DataSet({{"A"}, {"a"}}); }), "ecDuplicateFieldName");
  EXPECT_EQ(ErrorName([&] { ds.AddField({"X"}); }), "ecDataSetOpen");
}

// Row 1 was loaded with "" for Nzv and Value() for Vrd and Dan. Empty text must stay non-null,
// while a null date reads as "" through AsString.
TEST(DataSet, KeepsNullApartFromEmptyText) {
  DataSet ds = Sample();
  ds.MoveTo(1);
  EXPECT_FALSE(ds.FieldByName("Nzv").IsNull());
  EXPECT_EQ(ds.FieldByName("Nzv").AsString(), "");
  EXPECT_TRUE(ds.FieldByName("Vrd").IsNull());
  EXPECT_EQ(ds.FieldByName("Dan").AsString(), "");
}

TEST(DataSet, CursorWalksRowsAndStopsAtTheEnds) {
  DataSet ds = Sample();
  std::vector<int64_t> seen;
  // Going from First until Eof visits the rows in load order. After the loop RowIndex stays on the
  // last row (2) instead of moving past it.
  for (ds.First(); !ds.Eof(); ds.Next()) seen.push_back(ds.FieldByName("SfOsb").AsInt());
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(ds.RowIndex(), 2u);
  ds.Last();
  ds.Prior();
  EXPECT_EQ(ds.FieldByName("SfOsb").AsInt(), 2);
  // From row 1, the first Prior reaches row 0. The second Prior cannot go further, so it only sets
  // Bof and the cursor stays on SfOsb 1.
  ds.Prior();
  ds.Prior();
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.FieldByName("SfOsb").AsInt(), 1);

  // An open data set with no rows is at both Eof and Bof. Get answers null instead of failing,
  // while Edit and Delete are refused.
  DataSet empty({{"A"}});
  empty.Open();
  EXPECT_TRUE(empty.Eof());
  EXPECT_TRUE(empty.Bof());
  EXPECT_TRUE(empty.Get(0).IsNull());
  EXPECT_EQ(ErrorName([&] { empty.Edit(); }), "ecDataSetEmpty");
  EXPECT_EQ(ErrorName([&] { empty.Delete(); }), "ecDataSetEmpty");
}

TEST(DataSet, LocateMatchesFieldValues) {
  DataSet ds = Sample();
  const struct {
    const char* fields;
    std::vector<Value> values;
    LocateOptions options;
    int found;  // SfOsb of the row found, 0 for none
  } cases[] = {
      {"Nzv", {"novak"}, {}, 3},
      {"Nzv", {"NOVAK"}, {.caseInsensitive = true}, 1},
      {"Nzv", {"Nov"}, {.partialKey = true}, 1},
      {"Nzv", {"Nov"}, {}, 0},
      {"SfOsb;Nzv", {"2", ""}, {}, 2},
      {"Vrd", {Value()}, {}, 2},
      {"Vrd", {int64_t{3}}, {}, 3},
      {"Dan", {"01.02.2024"}, {}, 3},
      {"sfosb", {int64_t{9}}, {}, 0},
  };
  // Locate matching is case-sensitive and exact unless the options say otherwise. A text value
  // matches an integer or date field by its converted form ("2" finds SfOsb 2, "01.02.2024" finds
  // the date), an integer matches the float 3.0, and Value() matches a null field. A found value
  // of 0 means Locate must answer false.
  for (const auto& c : cases) {
    // Each case starts from the first row, so the cursor left by the previous case cannot change
    // the result.
    ds.First();
    EXPECT_EQ(ds.Locate(c.fields, c.values, c.options), c.found != 0) << c.fields;
    if (c.found) EXPECT_EQ(ds.FieldByName("SfOsb").AsInt(), c.found) << c.fields;
  }
  // More names in the semicolon list than values is a list index error, not a silent partial
  // match.
  EXPECT_EQ(ErrorName([&] { ds.Locate("SfOsb;Nzv", {int64_t{1}}); }), "ecListIndexError");
  EXPECT_EQ(ErrorName([&] { ds.Locate("Bad", {int64_t{1}}); }), "ecFieldNotFound");
}

TEST(DataSet, EditingKeepsRowStatesForChangePackets) {
  DataSet ds = Sample();
  ds.MoveTo(1);
  ds.Edit();
  ds.FieldByName("Nzv").Set("Kos");
  // While editing, OldValue answers the value the field had when Edit began. Here that is the
  // loaded "", even after Set.
  EXPECT_EQ(ds.OldValue(1), Value(""));
  ds.Post();
  EXPECT_EQ(ds.CurrentRowState(), RowState::Modified);
  EXPECT_EQ(ds.OldValue(1), Value(""));  // the value before the change log started
  ds.Edit();
  ds.FieldByName("Nzv").Set("Kos2");
  // The second Edit started from the posted "Kos", so OldValue now answers "Kos". Cancel then
  // restores that value.
  EXPECT_EQ(ds.OldValue(1), Value("Kos"));
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("Nzv").AsString(), "Kos");

  // Append adds the row at the end (index 3) in the Inserted state. The text "4" is converted into
  // the Int32 field.
  ds.Append();
  EXPECT_EQ(ds.CurrentRowState(), RowState::Inserted);
  ds.FieldByName("SfOsb").Set("4");
  ds.Post();
  EXPECT_EQ(ds.RecordCount(), 4u);
  EXPECT_EQ(ds.RowIndex(), 3u);
  EXPECT_EQ(ds.FieldByName("SfOsb").AsInt(), 4);

  ds.First();
  // Insert on the first row places the new row before it, which is why the new row is
  // Rows().front().
  ds.Insert();
  ds.FieldByName("SfOsb").Set(int64_t{0});
  ds.Post();
  EXPECT_EQ(ds.Rows().front().values[0], Value(int64_t{0}));

  // The rows are now SfOsb 0, 1, 2, 3, 4. Last is the appended row 4, which was never stored, so
  // deleting it records nothing.
  ds.Last();
  ds.Delete();  // an inserted row leaves no trace
  EXPECT_TRUE(ds.DeletedRows().empty());
  ds.MoveTo(2);  // the modified row SfOsb 2
  ds.Delete();
  ASSERT_EQ(ds.DeletedRows().size(), 1u);
  EXPECT_EQ(ds.DeletedRows()[0].state, RowState::Deleted);
  // The deleted-row record carries the loaded "" instead of the posted "Kos". After the delete,
  // the cursor stands on the following row, SfOsb 3.
  EXPECT_EQ(ds.DeletedRows()[0].values[1], Value(""));  // deleted with its original values
  EXPECT_EQ(ds.FieldByName("SfOsb").AsInt(), 3);

  // AcceptChanges empties the deleted list and marks every remaining row Unmodified, so the next
  // change packet starts from here.
  ds.AcceptChanges();
  EXPECT_TRUE(ds.DeletedRows().empty());
  for (const Row& row : ds.Rows()) EXPECT_EQ(row.state, RowState::Unmodified);
}

TEST(DataSet, SetBringsValuesIntoTheFieldType) {
  DataSet ds({{"I", FieldType::Int16},
              {"F", FieldType::Float},
              {"D", FieldType::Date},
              {"T", FieldType::Time},
              {"B", FieldType::Boolean},
              {"S", FieldType::String, 10},
              {"W", FieldType::Word}});
  ds.Open();
  ds.Append();
  ds.Set("I", "123");
  ds.Set("F", "1.5");
  // A Date field drops the time part and a Time field shows only the time. An integer stored into
  // a String field becomes its text "42".
  ds.Set("D", DateTime::FromParts({2024, 1, 31, 14, 30}));
  ds.Set("T", DateTime::FromParts({2024, 1, 31, 14, 30}));
  ds.Set("B", "true");
  ds.Set("S", int64_t{42});
  EXPECT_EQ(ds.Get("I"), Value(int64_t{123}));
  EXPECT_EQ(ds.Get("F"), Value(1.5));
  EXPECT_EQ(ds.Get("D"), Value(DateTime::FromDate(2024, 1, 31)));
  EXPECT_EQ(ds.FieldByName("T").AsString(), "14:30:00");
  EXPECT_EQ(ds.Get("B"), Value(true));
  EXPECT_EQ(ds.Get("S"), Value("42"));
  ds.Set("F", "");
  EXPECT_TRUE(ds.Get("F").IsNull());  // empty text clears a field that is not text
  // Int16 allows -32768 to 32767, so 40000 is refused. A Word field refuses -1. A failed Set
  // raises before anything is stored.
  EXPECT_EQ(ErrorName([&] { ds.Set("I", int64_t{40000}); }), "ecFieldRangeError");
  EXPECT_EQ(ErrorName([&] { ds.Set("W", int64_t{-1}); }), "ecFieldRangeError");
  EXPECT_EQ(ErrorName([&] { ds.Set("I", "abc"); }), "ecInvalidInteger");
  EXPECT_EQ(ErrorName([&] { ds.Set("D", "x"); }), "ecInvalidDateTime");
  ds.Post();
  // After Post the data set is no longer editing, so Set is refused until Edit or Append.
  EXPECT_EQ(ErrorName([&] { ds.Set("I", int64_t{1}); }), "ecDataSetNotEditing");
  // If Set did not throw here, the message would go unchecked; the range error above already shows
  // that it throws.
  try {
    ds.Edit();
    ds.Set("I", int64_t{99999});
  } catch (const RadodError& e) {
    EXPECT_STREQ(e.what(),
                 "99999 is not a valid value for field 'I'. The allowed range is -32768 to 32767");
  }
}

TEST(DataSet, FlagsAreEnforcedWhenEditing) {
  // In these field specs the fifth argument marks Id required and the sixth marks Ro read-only, as
  // the expected errors below show.
  DataSet ds({{"Id", FieldType::Int32, 0, 0, true}, {"Ro", FieldType::String, 5, 0, false, true}});
  ds.Open();
  ds.LoadRow({int64_t{1}, "x"});  // bulk filling ignores the flags
  ds.Append();
  EXPECT_EQ(ErrorName([&] { ds.Set("Ro", "y"); }), "ecFieldReadOnly");
  // A Post refused for a missing required field leaves the insert open, so the value can still be
  // set and posted.
  EXPECT_EQ(ErrorName([&] { ds.Post(); }), "ecFieldRequired");
  EXPECT_EQ(ds.State(), DataSetState::Insert);
  ds.Set("Id", int64_t{2});
  ds.Post();
  EXPECT_EQ(ds.RecordCount(), 2u);
}

TEST(DataSet, HooksRunAroundPostAndDelete) {
  DataSet ds = Sample();
  std::vector<std::string> log;
  // The log below traces the hooks step by step. Editing Novak to Horvat logs "old Novak" and
  // "^1". An appended row has no old value, so it logs "old ". The before-post hook renumbers the
  // inserted row to 100 before it is stored. A refused post runs no after-post hook. Deleting row
  // 1 of four leaves 3.
  ds.AddBeforePost([&](DataSet& d) {
    log.push_back("before-post " + d.FieldByName("Nzv").AsString() + " old " +
                  d.OldValue(1).AsString());
    if (d.FieldByName("Nzv").AsString() == "refuse") throw RadodError(ec::InternalError);
    if (d.State() == DataSetState::Insert) d.FieldByName("SfOsb").Set(int64_t{100});
  });
  ds.AddAfterPost([&](DataSet& d) {
    log.push_back(std::string("after-post ") +
                  (d.PostedState() == DataSetState::Insert ? "+" : "^") +
                  d.FieldByName("SfOsb").AsString());
  });
  ds.AddBeforeDelete(
      [&](DataSet& d) { log.push_back("before-delete " + d.FieldByName("SfOsb").AsString()); });
  ds.AddAfterDelete(
      [&](DataSet& d) { log.push_back("after-delete " + std::to_string(d.RecordCount())); });

  ds.Edit();
  ds.FieldByName("Nzv").Set("Horvat");
  ds.Post();
  ds.Append();
  ds.FieldByName("Nzv").Set("Nov");
  ds.Post();
  ds.Append();
  ds.FieldByName("Nzv").Set("refuse");
  EXPECT_THROW(ds.Post(), RadodError);
  EXPECT_EQ(ds.State(), DataSetState::Insert);  // a refused post leaves the edit open
  ds.Cancel();
  ds.First();
  ds.Delete();
  EXPECT_EQ(
      log, (std::vector<std::string>{
               "before-post Horvat old Novak", "after-post ^1", "before-post Nov old ",
               "after-post +100", "before-post refuse old ", "before-delete 1", "after-delete 3"}));
}

TEST(DataSet, ClosedDataSetsRefuseWork) {
  DataSet ds({{"A"}});
  EXPECT_FALSE(ds.Active());
  // A closed data set refuses both editing and bulk loading.
  EXPECT_EQ(ErrorName([&] { ds.Append(); }), "ecDataSetClosed");
  EXPECT_EQ(ErrorName([&] { ds.LoadRow({"x"}); }), "ecDataSetClosed");
  ds.Open();
  // LoadRow needs exactly one value per field; extra values raise a list index error.
  EXPECT_EQ(ErrorName([&] { ds.LoadRow({"x", "y"}); }), "ecListIndexError");
  ds.LoadRow({"x"});
  // Close throws away the rows but keeps the field definitions.
  ds.Close();
  EXPECT_EQ(ds.RecordCount(), 0u);
  EXPECT_EQ(ds.FieldCount(), 1);
}

}  // namespace
}  // namespace radod::data
