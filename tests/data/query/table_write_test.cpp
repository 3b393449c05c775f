// Posting and deleting through a key-addressed table on both backends: one row written by key
// with bound values, hooks around the write that see the table, the key and the old and new
// values, and the failures that leave the database untouched.
#include <gtest/gtest.h>

#include "data/query/filter_table.h"
#include "query_fixture.h"

namespace radod::data::query {
namespace {

using testing::ErrorOf;

// SetUp returns before building table_ when IsSkipped() reports true, so table_ is null in a
// skipped run. Otherwise it holds a TFilter on OSB, opened only after QueryDbTest has created and
// filled the table.
class TableWriteTest : public testing::QueryDbTest {
 protected:
  void SetUp() override {
    QueryDbTest::SetUp();
    if (IsSkipped()) return;
    // The TFilter keeps a pointer to the fixture's connection, which therefore has to outlive
    // table_.
    table_ = std::make_unique<TFilter>(&Db(), "tOsb");
    table_->SetTableName("OSB");
    table_->Open();
  }

  // Reads straight from the database, not through table_, so it shows what was really written. A
  // missing row yields the text "<no row>" rather than a null, keeping a deleted row apart from a
  // null column.
  Value Stored(const std::string& column, int id) {
    db::Query q(Db(), "SELECT " + column + " FROM OSB WHERE SfOsb = :I");
    q.Set("I", id).Open();
    return q.Next() ? q.Get(0) : Value("<no row>");
  }

  std::unique_ptr<TFilter> table_;
};

TEST_P(TableWriteTest, InsertWritesTheRowAndTheHooksSeeIt) {
  std::vector<std::string> seen;
  // Runs before the INSERT: the row with key 50 is still absent, and a field set here (KRTBNK) is
  // still written with the rest.
  table_->AddBeforePost([&](DataSet& ds) {
    seen.push_back("before:" + ds.Get("NZV").AsString());
    ds.Set("KRTBNK", "SET BY HOOK");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OSB WHERE SfOsb = 50"), 0);
  });
  // By the time this runs, LastChange describes the insert. It has no old values, and its new
  // values are indexed by field position.
  table_->AddAfterPost([&](DataSet&) {
    const RowChange& change = table_->LastChange();
    EXPECT_EQ(change.kind, ChangeKind::Insert);
    EXPECT_EQ(change.tableName, "OSB");
    EXPECT_EQ(change.keyFields, std::vector<std::string>{"SFOSB"});
    EXPECT_EQ(change.keyValues, std::vector<Value>{Value(50)});
    EXPECT_TRUE(change.oldValues.empty());
    // The quote-breaking text arrives intact, which shows the values go in as bound parameters
    // rather than being spliced into the statement.
    EXPECT_EQ(change.newValues[table_->FieldIndex("NZV")], Value("x'); DROP TABLE OSB; --"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OSB WHERE SfOsb = 50"), 1);
    seen.push_back("after");
  });
  table_->Append();
  table_->Set("SfOsb", 50);
  table_->Set("NZV", "x'); DROP TABLE OSB; --");
  // 3661 seconds is 1 h 1 min 1 s, so the check covers the time of day as well as the date.
  table_->Set("DAN", DateTime::FromDate(2026, 12, 9).AddSeconds(3661));
  table_->Post();
  EXPECT_EQ(seen, (std::vector<std::string>{"before:x'); DROP TABLE OSB; --", "after"}));
  EXPECT_EQ(Stored("NZV", 50), Value("x'); DROP TABLE OSB; --"));
  EXPECT_EQ(Stored("KRTBNK", 50), Value("SET BY HOOK"));
  EXPECT_EQ(Stored("DAN", 50), Value(DateTime::FromDate(2026, 12, 9).AddSeconds(3661)));
  // VRD was never set, so the insert leaves it null.
  EXPECT_TRUE(Stored("VRD", 50).IsNull());
  // The twelve fixture rows plus the new one give 13.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OSB"), 13);
}

TEST_P(TableWriteTest, UpdateWritesOnlyTheChangedColumnsOfTheKeyedRow) {
  ASSERT_TRUE(table_->FindKeyRange({2}));
  // Another writer changes KrtBnk behind the table. Because the update writes only changed
  // columns, that change survives the Post.
  Db().Execute("UPDATE OSB SET KrtBnk = 'CHANGED ELSEWHERE' WHERE SfOsb = 2");
  table_->AddBeforePost([&](DataSet& ds) {
    EXPECT_EQ(ds.OldValue(ds.FieldIndex("NZV")), Value("ABCč"));
    EXPECT_EQ(ds.Get("NZV"), Value("' OR '1'='1"));
  });
  table_->AddAfterPost([&](DataSet&) {
    const RowChange& change = table_->LastChange();
    EXPECT_EQ(change.kind, ChangeKind::Update);
    EXPECT_EQ(change.keyValues, std::vector<Value>{Value(2)});
    // Only NZV is reported as changed, matching the single Set call.
    EXPECT_EQ(change.changedFields, std::vector<int>{table_->FieldIndex("NZV")});
    EXPECT_EQ(change.oldValues[table_->FieldIndex("NZV")], Value("ABCč"));
    EXPECT_EQ(change.newValues[table_->FieldIndex("NZV")], Value("' OR '1'='1"));
  });
  table_->Edit();
  table_->Set("NZV", "' OR '1'='1");
  table_->Post();
  EXPECT_EQ(Stored("NZV", 2), Value("' OR '1'='1"));
  EXPECT_EQ(Stored("KRTBNK", 2), Value("CHANGED ELSEWHERE"));
  // The neighbouring row keeps its value, so the WHERE addressed only key 2.
  EXPECT_EQ(Stored("NZV", 3), Value("ABCš"));
}

TEST_P(TableWriteTest, ChangingTheKeyAddressesTheRowByItsOldKey) {
  ASSERT_TRUE(table_->FindKeyRange({3}));
  table_->Edit();
  // The new key goes into the SET list while the WHERE still uses the key as read. Row 3 becomes
  // row 30, and LastChange reports key 3.
  table_->Set("SfOsb", 30);
  table_->Post();
  EXPECT_EQ(Stored("NZV", 30), Value("ABCš"));
  EXPECT_EQ(Stored("NZV", 3), Value("<no row>"));
  EXPECT_EQ(table_->LastChange().keyValues, std::vector<Value>{Value(3)});
}

TEST_P(TableWriteTest, DeleteRemovesTheKeyedRowBetweenItsHooks) {
  ASSERT_TRUE(table_->FindKeyRange({9}));
  // Runs before the DELETE, so the row still counts once in the database.
  table_->AddBeforeDelete([&](DataSet& ds) {
    EXPECT_EQ(ds.Get("NZV"), Value(testing::kHostile));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OSB WHERE SfOsb = 9"), 1);
  });
  bool after = false;
  table_->AddAfterDelete([&](DataSet&) {
    const RowChange& change = table_->LastChange();
    EXPECT_EQ(change.kind, ChangeKind::Delete);
    EXPECT_EQ(change.keyValues, std::vector<Value>{Value(9)});
    EXPECT_EQ(change.oldValues[table_->FieldIndex("NZV")], Value(testing::kHostile));
    EXPECT_TRUE(change.newValues.empty());
    after = true;
  });
  table_->Delete();
  EXPECT_TRUE(after);
  // With the only row of the key range gone the table is empty, and the database keeps 11 of its
  // 12 rows.
  EXPECT_TRUE(table_->IsEmpty());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OSB"), 11);
}

TEST_P(TableWriteTest, FailuresLeaveTheDatabaseAsItWas) {
  // A row deleted meanwhile cannot be updated or deleted by key.
  ASSERT_TRUE(table_->FindKeyRange({4}));
  // Deleting behind the table makes the later keyed UPDATE and DELETE match zero rows.
  Db().Execute("DELETE FROM OSB WHERE SfOsb = 4");
  table_->Edit();
  table_->Set("NZV", "new");
  // A keyed write that hits no row raises ecRowChangedByKey.
  EXPECT_EQ(ErrorOf([&] { table_->Post(); }),
            "ecRowChangedByKey: The row of table OSB with key 4 no longer exists; it was changed "
            "or deleted");
  // The failed Post leaves the data set in Edit so the entered values are not lost. Cancel is
  // needed before Delete can be tried.
  EXPECT_EQ(table_->State(), DataSetState::Edit);
  table_->Cancel();
  EXPECT_EQ(ErrorOf([&] { table_->Delete(); }),
            "ecRowChangedByKey: The row of table OSB with key 4 no longer exists; it was changed "
            "or deleted");
  // Both failures leave the table still holding its one cached row.
  EXPECT_EQ(table_->RecordCount(), 1u);

  // A failing hook or a missing required value stops the write.
  ASSERT_TRUE(table_->FindKeyRange({5}));
  // This hook stays registered for the rest of the test; it throws only for the text "refuse".
  table_->AddBeforePost([](DataSet& ds) {
    if (ds.Get("NZV").AsString() == "refuse") throw RadodError(ec::InternalError);
  });
  table_->Edit();
  table_->Set("NZV", "refuse");
  // The thrown error passes out of Post unchanged and nothing is written, as the stored value
  // afterwards shows.
  EXPECT_EQ(ErrorOf([&] { table_->Post(); }), "ecInternalError: INTERNAL ERROR !");
  table_->Cancel();
  EXPECT_EQ(Stored("NZV", 5), Value("ABCć"));
}

TEST_P(TableWriteTest, TableWithoutUniqueIndexTakesInsertsButNotUpdates) {
  TFilter noKey(&Db(), "tNoKey");
  noKey.SetTableName("NOKEY");
  noKey.Open();
  // Without a unique index KeyFields is empty, yet the table still opens, with the filter shown.
  EXPECT_EQ(noKey.KeyFields(), "");
  EXPECT_EQ(noKey.Filter(), "A = 0");
  noKey.Append();
  noKey.Set("A", 1);
  noKey.Set("B", "one");
  // An insert needs no key, so this Post succeeds.
  noKey.Post();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM NOKEY WHERE A = 1"), 1);
  // Naming A as index fields lets FindKeyRange find the row. Writing by key still needs a unique
  // index, so the Post below fails with ecTableNoKey.
  noKey.SetIndexFieldNames("A");
  ASSERT_TRUE(noKey.FindKeyRange({1}));
  noKey.Edit();
  noKey.Set("B", "two");
  EXPECT_EQ(ErrorOf([&] { noKey.Post(); }),
            "ecTableNoKey: Table NOKEY has no unique index: its rows cannot be written by key");
}

TEST_P(TableWriteTest, RequiredFieldsAreCheckedBeforeTheWrite) {
  TDMTable table(&Db(), "tOsb");
  table.SetTableName("OSB");
  // The fifth initializer value true marks NZV as required, as the later ecFieldRequired shows.
  table.SetFields({{"SfOsb", FieldType::Int32}, {"NZV", FieldType::String, 35, 0, true}});
  table.Open();
  EXPECT_EQ(table.RecordCount(), 12u);  // a plain TDMTable opens unfiltered
  table.Append();
  table.Set("SfOsb", 60);
  // The required check fails before any statement runs, so no row with key 60 appears.
  EXPECT_EQ(ErrorOf([&] { table.Post(); }), "ecFieldRequired: Field 'NZV' must have a value");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OSB WHERE SfOsb = 60"), 0);
}

// Instantiates every TEST_P of this fixture once per backend.
RADOD_ON_BOTH_BACKENDS(TableWriteTest);

}  // namespace
}  // namespace radod::data::query
