// The system's Oracle forms run on both backends with Oracle's results.
#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/errors.h"
#include "data/db/connection.h"
#include "support/db_backends.h"

namespace radod::data::db {
namespace {

using testing::DbTest;

// Each helper builds a Query on the fixture's connection and reads only column 0; the fixture is
// run once per backend through the instantiation at the end of the file.
class DialectFunctionsTest : public DbTest {
 protected:
  // The first column of the first row of a statement.
  Value One(const std::string& sql, ParamList params = {}) {
    // Parameters are bound before Open; a statement that returns no row is reported with its own
    // text by the EXPECT below.
    Query q(Db(), sql);
    q.Set(params);
    q.Open();
    EXPECT_TRUE(q.Next()) << sql;
    return q.Get(0);
  }
  // Collects column 0 of every row in the order the statement returns them; a statement with no
  // rows gives an empty vector.
  std::vector<Value> Column(const std::string& sql) {
    Query q(Db(), sql);
    q.Open();
    std::vector<Value> out;
    while (q.Next()) out.push_back(q.Get(0));
    return out;
  }
};

TEST_P(DialectFunctionsTest, ScalarFunctionsGiveOracleResults) {
  // The value has milliseconds (123) and falls on a leap day. That way TRUNC(:D) must drop the
  // time to give 29.02.2024, and TO_CHAR with FF3 must show ".123".
  const DateTime d = DateTime::FromParts({2024, 2, 29, 13, 45, 10, 123});
  struct Case {
    std::string sql;
    Value expected;
  };
  const Case cases[] = {
      {"SELECT NVL(NULL, 7) FROM DUAL", 7},
      {"SELECT NVL(3, 7) FROM DUAL", 3},
      {"SELECT NVL(:X, 'leer') FROM DUAL", "leer"},
      {"SELECT DECODE(NULL, NULL, 'NULL', 'X') FROM DUAL", "NULL"},
      {"SELECT DECODE(2, 1, 'a', 2, 'b', 'c') FROM DUAL", "b"},
      {"SELECT DECODE(5, 1, 'a', 2, 'b', 'c') FROM DUAL", "c"},
      {"SELECT DECODE(5, 1, 'a') FROM DUAL", nullptr},
      {"SELECT DECODE( -1 , NULL , 'NULL' , DECODE( -1 , -1 , 'own' , 'contract' ) ) FROM DUAL",
       "own"},
      {"SELECT TO_DATE('12/31/2024','mm/dd/yyyy') FROM DUAL", DateTime::FromDate(2024, 12, 31)},
      {"SELECT TO_DATE('09.12.2026 14:05:07', 'DD.MM.YYYY HH24:MI:SS') FROM DUAL",
       DateTime::FromParts({2026, 12, 9, 14, 5, 7})},
      {"SELECT TRUNC(:D) FROM DUAL", DateTime::FromDate(2024, 2, 29)},
      {"SELECT TRUNC(:D, 'MM') FROM DUAL", DateTime::FromDate(2024, 2, 1)},
      {"SELECT TRUNC(TO_DATE('31.12.2024 23:59:59', 'DD.MM.YYYY HH24:MI:SS')) FROM DUAL",
       DateTime::FromDate(2024, 12, 31)},
      {"SELECT TRUNC(-7.89) FROM DUAL", -7},
      {"SELECT TRUNC(7.899, 2) FROM DUAL", 7.89},
      {"SELECT TO_CHAR(:D, 'DD.MM.YYYY HH24:MI:SS.FF3') FROM DUAL", "29.02.2024 13:45:10.123"},
      {"SELECT TO_CHAR(42) FROM DUAL", "42"},
      {"SELECT 'a' || NULL || 'b' FROM DUAL", "ab"},
      {"SELECT TRIM(NULL || ' ' || 'Ime') FROM DUAL", "Ime"},
      {"SELECT UPPER('čšžćđ abc') FROM DUAL", "ČŠŽĆĐ ABC"},
      {"SELECT LOWER('ČŠŽĆĐ ABC') FROM DUAL", "čšžćđ abc"},
      {"SELECT cast(null as Date) FROM DUAL", nullptr},
      {"SELECT COUNT(*) FROM DUAL", 1},
  };
  for (const Case& c : cases) {
    Query q(Db(), c.sql);
    // Only statements that name :D or :X get a binding, so the others run as written. X is bound
    // to null so NVL(:X, 'leer') must fall through to 'leer'.
    if (q.HasParam("D")) q.Set("D", d);
    if (q.HasParam("X")) q.Set("X", nullptr);
    q.Open();
    ASSERT_TRUE(q.Next()) << c.sql;
    Value got = q.Get(0);
    // A backend may hand back a number as double or as integer. The result is converted to the
    // expected kind: TRUNC(-7.89) coming back as -7.0 becomes -7, and an integer result meets a
    // double expectation such as 7.89 as a double. Doubles are then compared within 1e-9.
    if (got.Is<double>() && c.expected.Is<int64_t>()) got = static_cast<int64_t>(got.Get<double>());
    if (got.Is<int64_t>() && c.expected.Is<double>()) got = static_cast<double>(got.Get<int64_t>());
    if (got.Is<double>() && c.expected.Is<double>()) {
      EXPECT_NEAR(got.Get<double>(), c.expected.Get<double>(), 1e-9) << c.sql;
    } else {
      EXPECT_EQ(got, c.expected) << c.sql;
    }
  }
}

TEST_P(DialectFunctionsTest, CurrentTimeOfTheDatabase) {
  // SYSDATE must be a DateTime with its milliseconds cut to 0, and within 5000 ms of the test's
  // clock.
  const Value sysdate = One("SELECT SYSDATE FROM DUAL");
  ASSERT_TRUE(sysdate.Is<DateTime>());
  EXPECT_EQ(sysdate.Get<DateTime>().Parts().millisecond, 0);
  EXPECT_LT(std::abs(sysdate.Get<DateTime>().Milliseconds() - Clock::Now().Milliseconds()), 5000);
  // The system reads the server time with milliseconds through this text.
  const Value text =
      One("select TO_CHAR(SYSTIMESTAMP, 'DD.MM.YYYY HH24:MI:SS.FF3') as NOWMS from dual");
  ASSERT_TRUE(text.Is<std::string>());
  // The server text must parse with ParseDateTime; on failure the test stops and shows the raw
  // text.
  const auto parsed = ParseDateTime(text.Get<std::string>());
  ASSERT_TRUE(parsed) << text.Get<std::string>();
  EXPECT_LT(std::abs(parsed->Milliseconds() - Clock::Now().Milliseconds()), 5000);
}

TEST_P(DialectFunctionsTest, SequencesCountUpAndUnknownOnesFail) {
  // The sequence starts at 10 and steps by 5, so the six inserts take 10 to 35 and the next
  // NEXTVAL gives 40. The mixed-case "NeXTVAL" must work too.
  Db().Execute("CREATE SEQUENCE USR_GSL_ID_SEQ START WITH 10 INCREMENT BY 5 NOCACHE");
  Db().Execute("CREATE TABLE USR_GSL (ID INTEGER, USR VARCHAR2(20), GSL VARCHAR2(200), CAS DATE)");
  const DateTime now = DateTime::FromParts({2025, 1, 2, 3, 4, 5, 6});
  for (const char* gsl : {"a", "b", "c", "d", "e", "f"})
    Db().Execute(" INSERT INTO USR_GSL VALUES (USR_GSL_ID_SEQ.NeXTVAL, :USR, :GSL, :CAS) ",
                 {{"USR", "ana"}, {"GSL", gsl}, {"CAS", now}});
  EXPECT_EQ(Column("SELECT ID FROM USR_GSL ORDER BY ID"),
            (std::vector<Value>{10, 15, 20, 25, 30, 35}));
  EXPECT_EQ(One("SELECT USR_GSL_ID_SEQ.NEXTVAL AS NewId FROM dual"), Value(40));
  // The last four passwords of a user, newest first (ROWNUM over an ordered subquery).
  EXPECT_EQ(Column("SELECT GSL FROM (SELECT * FROM USR_GSL WHERE USR='ana' ORDER BY ID DESC) "
                   "WHERE ROWNUM < 5"),
            (std::vector<Value>{"f", "e", "d", "c"}));
  // Both backends must turn an unknown sequence into a RadodError.
  EXPECT_THROW(One("SELECT NO_SUCH_SEQ.NEXTVAL FROM DUAL"), RadodError);
}

// Rows go in as 30, 10, 20. ROWNUM over the ordered subquery must number them after the sort, so
// Nzv "10" gets 1. The columns are read back as NZV and ZAPST, in upper case, although the
// statement writes Nzv and ZapSt.
TEST_P(DialectFunctionsTest, RownumNumbersRowsInTheirOrder) {
  Db().Execute("CREATE TABLE EXANTEPOS (IdExAntePos INTEGER, IdNetNrc INTEGER, Nzv VARCHAR2(10))");
  for (int i : {30, 10, 20})
    Db().Execute("INSERT INTO EXANTEPOS VALUES (:I, 1, :N)", {{"I", i}, {"N", std::to_string(i)}});
  Query q(Db(),
          "SELECT E.*, ROWNUM AS ZapSt FROM (SELECT * FROM EXANTEPOS WHERE IdNetNrc = :IdNetNrc "
          "ORDER BY IdExAntePos) E");
  q.Set("IdNetNrc", 1).Open();
  std::vector<std::pair<Value, Value>> rows;
  while (q.Next()) rows.emplace_back(q.Get("NZV"), q.Get("ZAPST"));
  EXPECT_EQ(rows, (std::vector<std::pair<Value, Value>>{{"10", 1}, {"20", 2}, {"30", 3}}));
  // ROWNUM = 1 next to another condition still limits the result to one row.
  EXPECT_EQ(Column("SELECT Nzv FROM EXANTEPOS WHERE ROWNUM = 1 AND Nzv > '0'").size(), 1u);
}

// The aliased UPDATE must report 1 affected row, since IdNrc = 1 excludes row 2.
TEST_P(DialectFunctionsTest, UpdateWithAliasAndConcatenatedLike) {
  Db().Execute("CREATE TABLE NRC (IdNrc INTEGER, SfRcn INTEGER, SfCfi VARCHAR2(6))");
  Db().Execute("INSERT INTO NRC VALUES (1, 5, ' ES ')");
  Db().Execute("INSERT INTO NRC VALUES (2, 5, 'D')");
  EXPECT_EQ(
      Db().Execute("UPDATE NRC N SET N.SfRcn = :SfRcnNew WHERE N.SfRcn = :SfRcnOld AND N.IdNrc = 1",
                   {{"SfRcnNew", 9}, {"SfRcnOld", 5}}),
      1);
  EXPECT_EQ(One("SELECT SfRcn FROM NRC WHERE IdNrc = 1"), Value(9));
  // Row 1's ' ES ' trims to 'ES', and the pattern 'ES%' matches 'ESVUFR'. Row 2's pattern 'D%'
  // does not match.
  EXPECT_EQ(Column("SELECT IdNrc FROM NRC WHERE 'ESVUFR' LIKE LTRIM(RTRIM(SFCFI)) || '%'"),
            std::vector<Value>{1});
  // UNION drops the duplicates of the two rows, so the count is 2, not 4.
  EXPECT_EQ(One("SELECT COUNT(*) AS RECORDCOUNT FROM (SELECT IdNrc FROM NRC UNION SELECT IdNrc "
                "FROM NRC)"),
            Value(2));
}

RADOD_ON_BOTH_BACKENDS(DialectFunctionsTest);

}  // namespace
}  // namespace radod::data::db
