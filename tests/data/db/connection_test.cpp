// The connection interface on both backends: parameters, typed values, column metadata,
// statement reuse, transactions and read-only transactions.
#include "data/db/connection.h"

#include <gtest/gtest.h>

#include "common/errors.h"
#include "support/db_backends.h"

namespace radod::data::db {
namespace {

using testing::DbTest;

// Runs fn and answers the ec name of the RadodError it raised ("" when none).
template <typename Fn>
std::string ErrorName(Fn&& fn) {
  try {
    fn();
  } catch (const RadodError& e) {
    return e.Name();
  }
  return "";
}

class ConnectionTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A skipped backend returns before creating table T. The Oracle-style column types are used on
    // both backends.
    if (IsSkipped()) return;
    Db().Execute(
        "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NZV VARCHAR2(35), ZNS NUMBER(15,2), "
        "KOL NUMBER(10), DAN DATE, BIN BLOB, TXT CHAR(3))");
  }
  // COUNT(*) of T with an optional WHERE fragment, on any connection, so a test can look through a
  // second one. EXPECT_TRUE is used because gtest's ASSERT macros need a void function.
  int64_t Count(Connection& c, const char* where = "1=1") {
    Query q(c, std::string("SELECT COUNT(*) AS N FROM T WHERE ") + where);
    q.Open();
    EXPECT_TRUE(q.Next());
    return q.Get("N").Get<int64_t>();
  }
};

TEST_P(ConnectionTest, RoundTripsTypedValues) {
  const DateTime withMs = DateTime::FromParts({2026, 12, 9, 14, 5, 7, 250});
  const DateTime midnight = DateTime::FromDate(1899, 12, 30);
  struct Row {
    int id;
    Value nzv, zns, kol, dan, bin;
  };
  // The rows cover non-ASCII text, a blob with NUL and 0xff bytes, empty but non-null values, all
  // nulls, and bound text holding quotes and ":P". The colon in that text is data, not a
  // parameter.
  const Row rows[] = {
      {1, "Čebelica Žan", 1234567.89, int64_t{9876543210}, withMs,
       Blob{std::string("\0\x01\xff", 3)}},
      {2, "", 0.0, int64_t{0}, midnight, Blob{""}},  // empty text is not null
      {3, nullptr, nullptr, nullptr, nullptr, nullptr},
      {4, "O'Brien \"x\" :P", -0.01, int64_t{-7}, DateTime::FromDate(2999, 12, 31), nullptr},
  };
  for (const Row& r : rows)
    Db().Execute(
        "INSERT INTO T (ID, NZV, ZNS, KOL, DAN, BIN) VALUES (:ID, :NZV, :ZNS, :KOL, :DAN, :BIN)",
        {{"ID", r.id},
         {"nzv", r.nzv},
         {"Zns", r.zns},
         {"KOL", r.kol},
         {"DAN", r.dan},
         {"BIN", r.bin}});
  Query q(Db(), "SELECT ID, NZV, ZNS, KOL, DAN, BIN FROM T ORDER BY ID");
  q.Open();
  for (const Row& r : rows) {
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Get("ID"), Value(r.id));
    EXPECT_EQ(q.Get("NZV"), r.nzv) << r.id;
    EXPECT_EQ(q.Get("ZNS"), r.zns) << r.id;
    EXPECT_EQ(q.Get("KOL"), r.kol) << r.id;
    EXPECT_EQ(q.Get("DAN"), r.dan) << r.id;
    EXPECT_EQ(q.Get("BIN"), r.bin) << r.id;
  }
  EXPECT_FALSE(q.Next());
  // Dates compare by time, milliseconds included, with a bound date.
  EXPECT_EQ(Count(Db(), "DAN > TO_DATE('09.12.2026 14:05:07', 'DD.MM.YYYY HH24:MI:SS')"), 2);
  Query exact(Db(), "SELECT ID FROM T WHERE DAN = :D");
  exact.Set("D", withMs).Open();
  ASSERT_TRUE(exact.Next());
  EXPECT_EQ(exact.Get(0), Value(1));
}

TEST_P(ConnectionTest, ReportsColumnMetadataFromDeclaredTypes) {
  Query q(Db(), "SELECT ID, NZV, ZNS, KOL, DAN, BIN, TXT, NZV AS \"MixedCase\" FROM T");
  q.Open();
  // INTEGER maps to Int32, NUMBER(15,2) to Fixed 15,2, NUMBER(10) to Int64, DATE to DateTime and
  // CHAR(3) to String 3. A quoted alias keeps its case and takes the type of its source column.
  const std::vector<ColumnInfo> expected = {
      {"ID", FieldType::Int32, 0, 0},     {"NZV", FieldType::String, 35, 0},
      {"ZNS", FieldType::Fixed, 15, 2},   {"KOL", FieldType::Int64, 0, 0},
      {"DAN", FieldType::DateTime, 0, 0}, {"BIN", FieldType::Blob, 0, 0},
      {"TXT", FieldType::String, 3, 0},   {"MixedCase", FieldType::String, 35, 0},
  };
  EXPECT_EQ(q.Columns(), expected);
  // Unquoted names come back upper case on both backends, as written names would in Oracle.
  Query lower(Db(), "select id as lowid from T");
  lower.Open();
  EXPECT_EQ(lower.Columns().at(0).name, "LOWID");
}

TEST_P(ConnectionTest, ParametersByNameWithoutRegardToCase) {
  Db().Execute("INSERT INTO T (ID, KOL) VALUES (1, 5)");
  Db().Execute("INSERT INTO T (ID, KOL) VALUES (2, 0)");
  // :Kol and :KOL are one parameter, listed once in upper case, and a single Set binds both
  // occurrences.
  Query q(Db(), "SELECT ID FROM T WHERE (KOL = :Kol OR :KOL = 0) ORDER BY ID");
  EXPECT_EQ(q.ParamNames(), std::vector<std::string>{"KOL"});
  EXPECT_TRUE(q.HasParam("kol"));
  q.Set("kOl", 5).Open();
  ASSERT_TRUE(q.Next());
  EXPECT_EQ(q.Get(0), Value(1));
  EXPECT_FALSE(q.Next());
  // Setting the parameter again and reopening reruns the query. With 0, the OR makes every row
  // match.
  q.Set("KOL", 0).Open();
  int rows = 0;
  while (q.Next()) ++rows;
  EXPECT_EQ(rows, 2);

  EXPECT_EQ(ErrorName([&] { q.Set("NOPE", 1); }), "ecDbUnknownParam");
  Query unset(Db(), "SELECT ID FROM T WHERE ID = :ID");
  // Opening with a parameter never set is an error instead of binding null.
  EXPECT_EQ(ErrorName([&] { unset.Open(); }), "ecDbParamNotSet");
  Query field(Db(), "SELECT ID FROM T");
  field.Open();
  EXPECT_EQ(ErrorName([&] { field.Get("NOPE"); }), "ecDbUnknownField");
  EXPECT_EQ(ErrorName([&] { Db().Execute("SELECT FROM WHERE"); }), "ecDbError");
}

TEST_P(ConnectionTest, ReusesPreparedStatementsAndCopesWithNestedUse) {
  const char* sql = "SELECT ID FROM T WHERE ID = :ID";
  Db().Execute("INSERT INTO T (ID) VALUES (1)");
  Db().Execute("INSERT INTO T (ID) VALUES (2)");
  {
    Query warm(Db(), sql);
    warm.Set("ID", 1).Open();
  }
  // Baseline taken after one warm-up use. The 50 Query objects on the same text must reuse the
  // kept statement, so the prepare count must not grow.
  const size_t prepared = Db().PrepareCount();
  for (int i = 0; i < 50; ++i) {
    Query q(Db(), sql);
    q.Set("ID", 1 + i % 2).Open();
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Get(0), Value(1 + i % 2));
  }
  EXPECT_EQ(Db().PrepareCount(), prepared);
  // The same text used again while a cursor on it is open gets a statement of its own.
  Query outer(Db(), "SELECT ID FROM T ORDER BY ID");
  outer.Open();
  int seen = 0;
  while (outer.Next()) {
    Query inner(Db(), "SELECT ID FROM T ORDER BY ID");
    inner.Open();
    ASSERT_TRUE(inner.Next());
    EXPECT_EQ(inner.Get(0), Value(1));
    EXPECT_EQ(outer.Get(0), Value(++seen));
  }
  EXPECT_EQ(seen, 2);
}

TEST_P(ConnectionTest, TransactionsCommitRollBackAndGuard) {
  Db().StartTransaction();
  Db().Execute("INSERT INTO T (ID) VALUES (1)");
  // A transaction cannot be started inside another. After the rollback, Commit has nothing to
  // commit and is refused.
  EXPECT_EQ(ErrorName([&] { Db().StartTransaction(); }), "ecDbTransactionActive");
  Db().Rollback();
  EXPECT_EQ(Count(Db()), 0);
  EXPECT_EQ(ErrorName([&] { Db().Commit(); }), "ecDbNoTransaction");
  {
    // The Transaction guard rolls back when destroyed without Commit.
    Transaction t(Db());
    Db().Execute("INSERT INTO T (ID) VALUES (2)");
  }  // not committed: rolled back
  EXPECT_FALSE(Db().InTransaction());
  EXPECT_EQ(Count(Db()), 0);
  {
    Transaction t(Db());
    Db().Execute("INSERT INTO T (ID) VALUES (3)");
    t.Commit();
  }
  EXPECT_EQ(Count(Db()), 1);
  // A failing statement inside a guarded transaction leaves nothing behind.
  EXPECT_THROW(
      {
        Transaction t(Db());
        Db().Execute("INSERT INTO T (ID) VALUES (4)");
        Db().Execute("INSERT INTO T (ID) VALUES (3)");  // duplicate key
        t.Commit();
      },
      RadodError);
  EXPECT_EQ(Count(Db()), 1);
  EXPECT_EQ(Count(Db(), "ID = 4"), 0);
}

TEST_P(ConnectionTest, ReadOnlyTransactionRefusesWrites) {
  Db().Execute("INSERT INTO T (ID) VALUES (1)");
  Db().StartTransaction(TransactionMode::ReadOnly);
  EXPECT_TRUE(Db().InReadOnlyTransaction());
  EXPECT_EQ(Count(Db()), 1);
  for (const char* write : {"INSERT INTO T (ID) VALUES (2)", "UPDATE T SET KOL = 1",
                            "DELETE FROM T", "CREATE TABLE X (A INTEGER)"}) {
    // Writes of every kind, DDL included, are refused with the same error while the transaction is
    // read-only.
    EXPECT_EQ(ErrorName([&] { Db().Execute(write); }), "ecDbReadOnlyTransaction") << write;
    if (IsPg()) {  // PostgreSQL aborts the transaction after a failed statement
      Db().Rollback();
      Db().StartTransaction(TransactionMode::ReadOnly);
    }
  }
  Db().Rollback();
  Db().Execute("INSERT INTO T (ID) VALUES (2)");
  EXPECT_EQ(Count(Db()), 2);
  // A committed read-only transaction leaves the connection writable too, also inside a
  // following write transaction.
  Db().StartTransaction(TransactionMode::ReadOnly);
  EXPECT_EQ(Count(Db()), 2);
  // Commit ends the read-only transaction, so the following plain StartTransaction may write.
  Db().Commit();
  Db().StartTransaction();
  Db().Execute("INSERT INTO T (ID) VALUES (3)");
  Db().Commit();
  EXPECT_EQ(Count(Db()), 3);
}

TEST_P(ConnectionTest, TwoConnectionsShareOneDatabase) {
  auto other = Database().Connect();
  // The sequence is read through NEXTVAL FROM DUAL on both backends. Taking values alternately
  // from both connections must still give 1 to 4, so the sequence state is shared through the
  // database.
  Db().Execute("CREATE SEQUENCE T_SEQ START WITH 1 INCREMENT BY 1");
  Transaction a(Db());
  Db().Execute("INSERT INTO T (ID) VALUES (1)");
  // The other connection cannot see the insert until it is committed.
  EXPECT_EQ(Count(*other), 0);  // not yet committed
  a.Commit();
  EXPECT_EQ(Count(*other), 1);
  other->Execute("INSERT INTO T (ID) VALUES (2)");
  EXPECT_EQ(Count(Db()), 2);
  std::vector<int64_t> ids;
  for (int i = 0; i < 4; ++i) {
    Query q(i % 2 ? *other : Db(), "SELECT T_SEQ.NEXTVAL AS ID FROM DUAL");
    q.Open();
    ASSERT_TRUE(q.Next());
    ids.push_back(q.Get("ID").Get<int64_t>());
  }
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3, 4}));
}

RADOD_ON_BOTH_BACKENDS(ConnectionTest);

}  // namespace
}  // namespace radod::data::db
