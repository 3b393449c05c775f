// Queries, client data sets and the free routines on both backends: parameters, ANSI joins run
// as written, field adaptation (also with the column case of "MSSQL"), the snapshot cache,
// TInfoCDS, LookupValue and the transaction routines.
#include "data/query/uni_query.h"

#include <gtest/gtest.h>

#include "data/query/info_cds.h"
#include "data/query/query_helpers.h"
#include "query_fixture.h"

namespace radod::data::query {
namespace {

using testing::ErrorOf;

// Adds nothing; OSB, its rows and Count come from QueryDbTest.
class UniQueryTest : public testing::QueryDbTest {};

TEST_P(UniQueryTest, RunsParameterisedStatementsWithAnsiJoinsAsWritten) {
  Db().ExecuteScript(
      "CREATE TABLE POG (IdPog INTEGER NOT NULL PRIMARY KEY, SfOsb INTEGER);"
      "INSERT INTO POG VALUES (100, 1); INSERT INTO POG VALUES (101, 1)");
  TFQuery q(&Db(), "qPog");
  q.SetCaption("Contracts");
  // SetSQL replaces the text and each AddSQL appends a line, so the statement spans three lines.
  q.SetSQL("SELECT O.SfOsb, O.NZV, P.IdPog");
  q.AddSQL("FROM OSB O LEFT OUTER JOIN POG P ON O.SfOsb = P.SfOsb");
  q.AddSQL("WHERE O.SfOsb <= :SfOsb ORDER BY O.SfOsb, P.IdPog");
  // TextToRun equals SQL, so the ANSI join is sent as written on these backends.
  EXPECT_EQ(q.TextToRun(), q.SQL());
  // Parameter names are gathered in upper case, and later lookups ignore case ("sfosb").
  EXPECT_EQ(q.ParamNames(), std::vector<std::string>{"SFOSB"});
  // Open refuses a parameter without a value, and SetParam throws for a name the text does not
  // contain rather than adding it.
  EXPECT_EQ(ErrorOf([&] { q.Open(); }), "ecDbParamNotSet: No value for parameter 'SFOSB'");
  EXPECT_EQ(ErrorOf([&] { q.SetParam("DAN", 1); }), "ecDbUnknownParam: Parameter 'DAN' not found");
  q.SetParam("sfosb", 2).Open();
  // SfOsb 0 and 2 have no contract and SfOsb 1 has two, so the outer join yields 1 + 2 + 1 = 4
  // rows.
  ASSERT_EQ(q.RecordCount(), 4u);
  // The first row, SfOsb 0, has a null IdPog that AsInt reads as 0, so only IsNull really proves
  // the outer join.
  EXPECT_EQ(q.FieldByName("IDPOG").AsInt(), 0);
  EXPECT_TRUE(q.FieldByName("IDPOG").IsNull());
  // The second row is SfOsb 1 with its lower contract, 100, from the ORDER BY.
  q.Next();
  EXPECT_EQ(q.FieldByName("IdPog").AsInt(), 100);
  EXPECT_EQ(q.Caption(), "Contracts");

  q.SetSQL("SELECT NZV FROM OSB WHERE SfOsb = :SFOSB");
  // A parameter of the same name keeps its value, 2, across SetSQL.
  EXPECT_EQ(q.ParamValue("SFOSB"), Value(2));
  q.Open();
  EXPECT_EQ(q.FieldByName("NZV").AsString(), "ABCč");
  q.SetSQL("UPDATE OSB SET NZV = :N WHERE SfOsb > :SFOSB");
  q.SetParam("N", "x");
  // SfOsb > 2 matches keys 3 to 11, nine rows.
  EXPECT_EQ(q.ExecSQL(), 9);
}

TEST_P(UniQueryTest, DeclaredFieldsTakeTheColumnTypes) {
  TDMQuery q(&Db(), "qOsb");
  q.SetSQL("SELECT SfOsb, NZV, VRD, DAN FROM OSB WHERE SfOsb = 3");
  // On Open, declared types give way to the column types: Int16 becomes Int32, Float becomes Fixed
  // for NUMBER(15,2), and Date becomes DateTime. The declared String size of 10 is kept. CALC has
  // no column, so it stays in the list and reads null.
  q.SetFields({{"SFOSB", FieldType::Int16},
               {"NZV", FieldType::String, 10},
               {"VRD", FieldType::Float},
               {"DAN", FieldType::Date},
               {"CALC", FieldType::String, 5}});
  q.Open();
  EXPECT_EQ(q.DriverName(), IsPg() ? "POSTGRESQL" : "SQLITE");
  const auto& f = q.Fields();
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0].type, FieldType::Int32);
  EXPECT_EQ(f[1].type, FieldType::String);
  EXPECT_EQ(f[1].size, 10);
  EXPECT_EQ(f[2].type, FieldType::Fixed);
  EXPECT_EQ(f[3].type, FieldType::DateTime);
  EXPECT_EQ(f[4].name, "CALC");
  // Row 3 holds VRD = 3 * 1.5 = 4.5.
  EXPECT_EQ(q.FieldByName("VRD").AsFloat(), 4.5);
  EXPECT_TRUE(q.FieldByName("CALC").IsNull());
  // Closing and opening again adapts the declared fields afresh.
  q.Close();
  q.Open();
  // The declared size of 10 is applied again rather than the size adapted on the first Open.
  EXPECT_EQ(q.Fields()[1].size, 10);
}

TEST_P(UniQueryTest, OnMssqlADeclaredFieldTakesTheColumnsLetterCase) {
  // Copies this database's alias with only the driver name changed, giving a second connection to
  // the same data that reports IsMSSQL.
  auto alias = Database().Alias();
  alias.driverName = std::string(db::kDriverMssql);
  auto mssql = db::Connection::Open(alias, Database().User(), "");
  for (db::Connection* connection : {&Db(), mssql.get()}) {
    TDMQuery q(connection, "qOsb");
    q.SetSQL("SELECT SfOsb AS \"SfOsb\", NZV FROM OSB WHERE SfOsb = 1");
    q.SetFields({{"SFOSB", FieldType::Int32}, {"NZV", FieldType::String, 35}});
    q.Open();
    const bool isMssql = connection->IsMSSQL();
    // Only there does the declared field take the letter case of the quoted alias; FieldByName
    // finds it by either spelling.
    EXPECT_EQ(q.Fields()[0].name, isMssql ? "SfOsb" : "SFOSB");
    EXPECT_EQ(q.FieldByName("SFOSB").AsInt(), 1);
  }
}

TEST_P(UniQueryTest, SnapshotCacheStandsInForTheCurrentRecord) {
  TDMQuery q(&Db(), "qOsb");
  q.SetSQL("SELECT SfOsb, NZV FROM OSB ORDER BY SfOsb");
  // Caching before Open is refused.
  EXPECT_EQ(ErrorOf([&] { q.CacheRecord("k"); }),
            "ecCacheNotOpened: Cannot cache record : DataSet not opened");
  q.Open();
  // MoveTo counts from zero, so record 1 is SfOsb 1, "ABC".
  q.MoveTo(1);
  // CacheKey builds a text key from any list of values; here they are the row's SfOsb and NZV.
  const std::string key = TDMQuery::CacheKey({Value(1), Value("ABC")});
  q.CacheRecord(key);
  q.MoveTo(5);
  EXPECT_FALSE(q.UseCachedRecord("missing"));
  // An unknown key returns false. A known one makes the snapshot stand in as the current record
  // while the cursor stays at record 5.
  ASSERT_TRUE(q.UseCachedRecord(key));
  EXPECT_EQ(q.Get("NZV"), Value("ABC"));
  // While the snapshot stands in, editing and caching again are both refused.
  EXPECT_EQ(ErrorOf([&] { q.Edit(); }),
            "ecCacheUpdatesNotSupported: Updates in cache not supported");
  EXPECT_EQ(ErrorOf([&] { q.CacheRecord(key); }),
            "ecCacheCachedRecord: Trying to cache cached record");
  // Next leaves the cache and moves on from the cursor's record 5 to SfOsb 6.
  q.Next();
  EXPECT_FALSE(q.UsingCache());
  EXPECT_EQ(q.Get("SFOSB"), Value(6));
  ASSERT_TRUE(q.UseCachedRecord(key));
  // Refresh also returns to the live record.
  q.Refresh();
  EXPECT_FALSE(q.UsingCache());
  // Caching under an existing key replaces the snapshot.
  q.MoveTo(2);
  q.CacheRecord(key);
  ASSERT_TRUE(q.UseCachedRecord(key));
  EXPECT_EQ(q.Get("NZV"), Value("ABCč"));
  // DropCache discards every snapshot, so the key is no longer found.
  q.DropCache();
  EXPECT_FALSE(q.UseCachedRecord(key));
}

TEST_P(UniQueryTest, InfoCdsLoadsAllRowsOfItsSource) {
  TFQuery source(&Db(), "qOsb");
  source.SetSQL("SELECT SfOsb, NZV FROM OSB WHERE SfOsb < 3 ORDER BY SfOsb");
  source.Open();
  source.Last();
  // Declared Memo is adapted to String and Int16 to Int32. Fields keep the declared order, so NZV
  // is index 0.
  TInfoCDS cds;
  cds.SetFields({{"NZV", FieldType::Memo}, {"SFOSB", FieldType::Int16}});
  cds.SetSourceDataSet(&source);
  // Open copies all three source rows even though the source cursor stands on its last one.
  cds.Open();
  ASSERT_EQ(cds.RecordCount(), 3u);
  EXPECT_EQ(cds.Fields()[0].type, FieldType::String);
  EXPECT_EQ(cds.Fields()[1].type, FieldType::Int32);
  // Record 2 is SfOsb 2, "ABCč".
  cds.MoveTo(2);
  EXPECT_EQ(cds.FieldByName("NZV").AsString(), "ABCč");
  TInfoCDS empty;
  // With no source and no fields, Open still leaves the data set active.
  empty.Open();
  EXPECT_TRUE(empty.Active());
}

TEST_P(UniQueryTest, LookupValueReadsOneFieldByACheckedCondition) {
  // The result is text; for the date column it is day.month.year, and row 1 holds 2 January
  // because DAN is 1 + id days into the month.
  EXPECT_EQ(LookupValue(Db(), "OSB", "NZV", "SfOsb = 11"), "O'Brien");
  // The doubled quotes make the condition match the hostile text literally.
  EXPECT_EQ(LookupValue(Db(), "OSB", "NZV", "NZV = ''' OR ''1''=''1'"), testing::kHostile);
  EXPECT_EQ(LookupValue(Db(), "OSB", "DAN", "SfOsb = 1"), "02.01.2026");
  // No matching row gives an empty string.
  EXPECT_EQ(LookupValue(Db(), "OSB", "NZV", "SfOsb = 99"), "");
  // Lower-case table and column names are accepted, and an empty condition still returns a value.
  EXPECT_NE(LookupValue(Db(), "osb", "sfosb", ""), "");
  // The condition must pass the filter checks, and this one is refused. The table name must be a
  // valid name and the column must exist in the table, so extra statement text fails both ways.
  EXPECT_EQ(ErrorOf([&] { LookupValue(Db(), "OSB", "NZV", "SfOsb = 1 OR 1=1"); }),
            "ecFilterExpression: Invalid filter expression: SfOsb = 1 OR 1=1");
  EXPECT_EQ(ErrorOf([&] { LookupValue(Db(), "OSB; DROP TABLE OSB", "NZV", ""); }),
            "ecInvalidSqlName: 'OSB; DROP TABLE OSB' is not a valid table or column name");
  EXPECT_EQ(ErrorOf([&] { LookupValue(Db(), "OSB", "NZV FROM OSB --", ""); }),
            "ecFieldNotFound: Field 'NZV FROM OSB --' not found");
}

TEST_P(UniQueryTest, TransactionRoutinesRunOnTheSqlDatabase) {
  // Both backends count as SQL databases, so the IfSQL routines really open, roll back and commit
  // transactions.
  EXPECT_TRUE(IsSQLDatabase(Db()));
  StartTransactionIfSQL(Db());
  Db().Execute("DELETE FROM OSB WHERE SfOsb = 1");
  RollbackIfSQL(Db());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OSB WHERE SfOsb = 1"), 1);
  StartTransactionIfSQL(Db());
  Db().Execute("DELETE FROM OSB WHERE SfOsb = 1");
  CommitIfSQL(Db());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OSB WHERE SfOsb = 1"), 0);
}

RADOD_ON_BOTH_BACKENDS(UniQueryTest);

}  // namespace
}  // namespace radod::data::query
