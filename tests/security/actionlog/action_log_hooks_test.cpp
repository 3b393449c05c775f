// The declarative action log of a business table on both backends: inserts, updates and
// deletes write their entries, and a failing write leaves none once the caller's transaction
// rolls back.
#include "security/actionlog/action_log_hooks.h"

#include <gtest/gtest.h>

#include "act_fixture.h"
#include "data/query/filter_table.h"

namespace radod::security {
namespace {

using data::Value;
using testing::ActRow;
using testing::ActTest;

// Checks that AttachActionLog makes a table write action-log entries on both backends. Each test
// attaches the log to a TFilter over NETROW and then drives the table: a "+" entry for an insert,
// "^" for an update, "-" for a delete. Entries are read back as ACT rows, with the columns TBL,
// ID, USR and CNT filled from the table and the call context. The table and the log module share
// the module's connection, so an entry and its row change are committed or rolled back together.
class ActionLogHooksTest : public ActTest {
 protected:
  void SetUp() override {
    ActTest::SetUp();
    if (IsSkipped()) return;
    // The table must run on dbKiv, the connection ActRows reads, so entries and rows are seen in
    // one transaction.
    table_ = std::make_unique<data::query::TFilter>(&dm_->dbKiv(), "tNETROW");
    table_->SetTableName("NETROW");
    act_ = std::make_unique<TACTBODM>(dm_.get());
  }
  // The table and the log module point into dm_, so they are released before the base TearDown
  // drops dm_.
  void TearDown() override {
    table_.reset();
    act_.reset();
    ActTest::TearDown();
  }

  // The other NETROW columns stay null and show up as empty values in an entry's content.
  void InsertRow(int id, const std::string& status) {
    table_->Append();
    table_->Set("IDROW", id);
    table_->Set("NZV", "Vrstica " + std::to_string(id));
    table_->Set("STATUS", status);
    table_->Post();
  }

  int64_t StoredRows() {
    data::db::Query q(dm_->dbKiv(), "SELECT COUNT(*) FROM NETROW");
    q.Open();
    q.Next();
    return q.Get(0).AsInt();
  }

  std::unique_ptr<data::query::TFilter> table_;
  std::unique_ptr<TACTBODM> act_;
};

TEST_P(ActionLogHooksTest, InsertUpdateAndDeleteWriteTheirEntries) {
  AttachActionLog(*table_, *act_);
  table_->Open();
  InsertRow(1, "0");
  ASSERT_TRUE(table_->FindKeyRange({Value(1)}));
  table_->Edit();
  table_->Set("STATUS", "V");
  table_->Post();
  table_->Delete();

  const std::vector<ActRow> rows = ActRows();
  ASSERT_EQ(rows.size(), 3u);
  // CNT holds "value#|name#|" for each column in table order, so null columns leave just
  // "#|NAME#|".
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"+", "1#|IDROW#|Vrstica 1#|NZV#|0#|STATUS#|#|SFVP#|#|SFDOG#|#|IDPOG#|#|DAN#|"},
      {"^", "1#|IDROW#|Vrstica 1#|NZV#|V#|STATUS#|#|SFVP#|#|SFDOG#|#|IDPOG#|#|DAN#|"},
      {"-", "1#|IDROW#|Vrstica 1#|NZV#|V#|STATUS#|#|SFVP#|#|SFDOG#|#|IDPOG#|#|DAN#|"},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(Text(rows[i], "SFACT"), expected[i].first);
    EXPECT_EQ(Text(rows[i], "CNT"), expected[i].second);
    EXPECT_EQ(Text(rows[i], "TBL"), "NETROW");
    EXPECT_EQ(Text(rows[i], "ID"), "1");
    EXPECT_EQ(Text(rows[i], "USR"), "MARKO");
  }
  // The delete removed the row itself, so only its three entries remain.
  EXPECT_EQ(StoredRows(), 0);
}

TEST_P(ActionLogHooksTest, KeyColumnAndSubjectCanBeNamed) {
  // ID comes from the named column NZV, and the subject is stored as its first eight characters,
  // NETPAKET.
  AttachActionLog(*table_, *act_, "NZV", "NETPAKETCEN");
  table_->Open();
  InsertRow(4, "0");
  const std::vector<ActRow> rows = ActRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Text(rows[0], "TBL"), "NETPAKET");
  EXPECT_EQ(Text(rows[0], "ID"), "Vrstica 4");
}

TEST_P(ActionLogHooksTest, AFailingWriteLeavesNoEntryOnceTheTransactionRollsBack) {
  AttachActionLog(*table_, *act_);
  table_->Open();
  {
    data::db::Transaction transaction(dm_->dbKiv());
    InsertRow(1, "0");
    // Only this transaction commits, so its "+" entry is the one entry expected at the end.
    transaction.Commit();
  }
  ASSERT_EQ(ActRows().size(), 1u);

  {
    data::db::Transaction transaction(dm_->dbKiv());
    // The same key again: the entry is written before the insert, which then fails.
    table_->Append();
    table_->Set("IDROW", 1);
    EXPECT_THROW(table_->Post(), RadodError);
    // Cancel drops the failed append so the table can be positioned again.
    table_->Cancel();
  }
  {
    data::db::Transaction transaction(dm_->dbKiv());
    // A row removed behind the table's back: the delete by key finds nothing and fails.
    ASSERT_TRUE(table_->FindKeyRange({Value(1)}));
    // This delete runs in the open transaction, so the rollback at the block's end restores the
    // row as well.
    dm_->dbKiv().Execute("DELETE FROM NETROW WHERE IDROW = 1");
    EXPECT_THROW(table_->Delete(), RadodError);
  }
  // Both failing blocks end without Commit, so their entries are rolled back with them.
  EXPECT_EQ(StoredRows(), 1);
  const std::vector<ActRow> rows = ActRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Text(rows[0], "SFACT"), "+");
}

RADOD_ON_BOTH_BACKENDS(ActionLogHooksTest);

}  // namespace
}  // namespace radod::security
