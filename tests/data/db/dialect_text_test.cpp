// The text the dialect layer makes of the system's Oracle forms, per backend.
#include <gtest/gtest.h>

#include "data/db/dialect.h"

namespace radod::data::db {
namespace {

// Each helper tokenizes the statement, rewrites the Oracle forms for one backend and joins the
// tokens back into text. The result can therefore be compared as a plain string, spacing included.
std::string Pg(const char* sql) {
  return Join(TranslateOracleForms(Tokenize(sql), Backend::PostgreSQL));
}
std::string Lite(const char* sql) {
  return Join(TranslateOracleForms(Tokenize(sql), Backend::SQLite));
}

TEST(DialectText, LeavesPlainStatementsAlone) {
  // The second statement holds the Oracle words inside a string literal. That literal must come
  // through untouched on both backends.
  for (const char* sql : {"SELECT TRG_VELJAVNOST FROM TRG WHERE SFTRG=:SFTRG",
                          "SELECT * FROM T WHERE A = 'NVL(x) || DECODE SYSDATE ROWNUM'"}) {
    EXPECT_EQ(Pg(sql), sql);
    EXPECT_EQ(Lite(sql), sql);
  }
}

TEST(DialectText, RewritesOracleFormsForPostgres) {
  // DECODE becomes a CASE with IS NOT DISTINCT FROM, so NULL matches NULL as in Oracle. ROWNUM < 5
  // becomes LIMIT 4, and the subquery gets the alias radod_sub1. SET columns lose their alias
  // prefix, and NOCACHE is removed. Where tokens are removed, their spaces stay in the text.
  const std::pair<const char*, const char*> cases[] = {
      {"select NVL(SUM(LOT_SPROSTITVE),0) from X", "select COALESCE(SUM(LOT_SPROSTITVE),0) from X"},
      {"SELECT   NVL (MAX(IDNETPAKET), 0) FROM NETPT",
       "SELECT   COALESCE (MAX(IDNETPAKET), 0) FROM NETPT"},
      {"DECODE( N.IDPOG , NULL , 'NULL' , N.SFDJV )",
       "CASE WHEN ( N.IDPOG ) IS NOT DISTINCT FROM ( NULL ) THEN ( 'NULL' ) ELSE ( N.SFDJV ) END"},
      {"SELECT USR_GSL_ID_SEQ.NeXTVAL FROM DUAL", "SELECT nextval('USR_GSL_ID_SEQ') FROM DUAL"},
      {"SELECT TO_DATE('12/31/2024','mm/dd/yyyy') FROM DUAL",
       "SELECT radod_ora.to_date('12/31/2024','mm/dd/yyyy') FROM DUAL"},
      {"SELECT * FROM (SELECT * FROM USR_GSL WHERE USR=:USR ORDER BY ID DESC) WHERE ROWNUM < 5",
       "SELECT * FROM (SELECT * FROM USR_GSL WHERE USR=:USR ORDER BY ID DESC) radod_sub1  LIMIT "
       "4 "},
      {"SELECT E.*, ROWNUM AS ZapSt FROM (SELECT * FROM X) E",
       "SELECT E.*, ROW_NUMBER() OVER () AS ZapSt FROM (SELECT * FROM X) E"},
      {"SELECT TRIM(O.Nzv || ' ' || O.Ime) AS N FROM OSB O",
       "SELECT TRIM(CONCAT(O.Nzv, ' ', O.Ime)) AS N FROM OSB O"},
      {"UPDATE NRC N SET N.SfRcn = :New, N.X = 1 WHERE N.IdNrc = 2",
       "UPDATE NRC AS N SET SfRcn = :New, X = 1 WHERE N.IdNrc = 2"},
      {"select cast(null as Date) as D from DUAL",
       "select cast(null as TIMESTAMP(3)) as D from DUAL"},
      {"CREATE TABLE T (A VARCHAR2(35), B NUMBER(15,2), C DATE)",
       "CREATE TABLE T (A VARCHAR(35) COLLATE \"C\", B NUMERIC(15,2), C TIMESTAMP(3))"},
      {"CREATE SEQUENCE S START WITH 1 INCREMENT BY 1 NOCACHE NOCYCLE",
       "CREATE SEQUENCE S START WITH 1 INCREMENT BY 1   NO CYCLE"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Pg(in), out) << in;
}

TEST(DialectText, RewritesOracleFormsForSqlite) {
  // CREATE SEQUENCE becomes a RADOD_SEQUENCE row with the name upper-cased and VAL set to the
  // start minus the step (100 - 5 = 95). The ROWNUM = 1 condition is taken out of the WHERE clause
  // and LIMIT 1 is appended.
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT S1.NEXTVAL AS NewId FROM dual", "SELECT radod_nextval('S1') AS NewId FROM dual"},
      {"SELECT SYSDATE, SYSTIMESTAMP FROM DUAL",
       "SELECT radod_sysdate(), radod_systimestamp() FROM DUAL"},
      {"CREATE SEQUENCE usr_seq START WITH 100 INCREMENT BY 5",
       "INSERT INTO RADOD_SEQUENCE (NAME, VAL, STEP) VALUES ('USR_SEQ', 95, 5)"},
      {"DROP SEQUENCE usr_seq", "DELETE FROM RADOD_SEQUENCE WHERE NAME = 'USR_SEQ'"},
      {"' X' LIKE LTRIM(RTRIM(SFCFI)) || '%'", "' X' LIKE CONCAT(LTRIM(RTRIM(SFCFI)), '%')"},
      // next to arithmetic the precedence differs between dialects: left as written
      {"SELECT A - B || C FROM T", "SELECT A - B || C FROM T"},
      {"SELECT * FROM T WHERE ROWNUM = 1 AND A = 2", "SELECT * FROM T WHERE  A = 2 LIMIT 1 "},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Lite(in), out) << in;
}

}  // namespace
}  // namespace radod::data::db
