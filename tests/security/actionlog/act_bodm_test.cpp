// Entries of the action log on both backends: row entries with their content and copied
// columns, login and logout entries, read entries built from collected values, texts cut to
// their columns, the password column never logged, and the key source.
#include <gtest/gtest.h>

#include "act_fixture.h"
#include "data/query/filter_table.h"
#include "host/version.h"
#include "common/computer_name.h"
#include "security/actionlog/row_content.h"

namespace radod::security {
namespace {

using data::Value;
using testing::ActRow;
using testing::ActTest;
using testing::ErrorOf;
using testing::kNow;

class ActBodmTest : public ActTest {};

// A row entry copies the row's key and selected columns into the ACT row. CNT lists value and
// column name pairs, each followed by "#|".
TEST_P(ActBodmTest, ARowEntryCarriesTheContextTheRowAndItsContent) {
  data::query::TFilter table(&dm_->dbKiv(), "tNETROW");
  table.SetTableName("NETROW");
  table.Open();
  table.Append();
  table.Set("IDROW", 7);
  table.Set("NZV", "Nakup č'1");
  table.Set("SFVP", 12);
  table.Set("IDPOG", 400);
  table.Set("DAN", DateTime::FromDate(2026, 12, 1));

  TACTBODM act(dm_.get());
  act.LogRowEntry(table, "+", "IDROW", "NETROW");

  const std::vector<ActRow> rows = ActRows();
  ASSERT_EQ(rows.size(), 1u);
  const ActRow& r = rows[0];
  EXPECT_EQ(r.at("IDACT"), Value(1));  // first value of ACT_IDACT_SEQ
  EXPECT_EQ(Text(r, "SFACT"), "+");
  EXPECT_EQ(Text(r, "DB"), "KIV");
  EXPECT_EQ(Text(r, "TBL"), "NETROW");
  EXPECT_EQ(Text(r, "USR"), "MARKO");
  EXPECT_EQ(r.at("CAS"), Value(kNow));
  EXPECT_EQ(Text(r, "ID"), "7");
  // Columns the row never set (STATUS, SFDOG) still appear with empty values. The date is written
  // as dd.mm.yyyy.
  EXPECT_EQ(Text(r, "CNT"),
            "7#|IDROW#|Nakup č'1#|NZV#|#|STATUS#|12#|SFVP#|#|SFDOG#|400#|IDPOG#|01.12.2026#|DAN#|");
  EXPECT_EQ(Text(r, "SFAPP"), "P");
  EXPECT_EQ(r.at("SFORG"), Value(3));
  EXPECT_EQ(r.at("SFVP"), Value(12));
  EXPECT_TRUE(r.at("SFDOG").IsNull());  // null in the row: not copied
  EXPECT_EQ(r.at("IDPOG"), Value(400));
  EXPECT_EQ(r.at("DAN"), Value(DateTime::FromDate(2026, 12, 1)));
  EXPECT_TRUE(r.at("PRENOS").IsNull());
  EXPECT_EQ(Text(r, "CMP"), CutToWidth(ComputerName(), 80));
}

// Login writes 'I' and logout 'O', with the version as "V=..." in ID and no content. The second
// entry takes sequence value 2.
TEST_P(ActBodmTest, LoginAndLogoutEntriesCarryTheVersionTag) {
  TACTBODM act(dm_.get());
  act.LogEvent("RADOD", act::kLogin);
  act.LogEvent("RADOD", act::kLogout);
  const std::vector<ActRow> rows = ActRows();
  ASSERT_EQ(rows.size(), 2u);
  for (const ActRow& r : rows) {
    EXPECT_EQ(Text(r, "TBL"), "RADOD");
    EXPECT_EQ(Text(r, "ID"), "V=" + host::FileVersion());
    EXPECT_EQ(Text(r, "DB"), "KIV");
    EXPECT_EQ(Text(r, "USR"), "MARKO");
    EXPECT_EQ(r.at("CAS"), Value(kNow));
    EXPECT_TRUE(r.at("CNT").IsNull());
    EXPECT_FALSE(Text(r, "CMP").empty());
  }
  EXPECT_EQ(Text(rows[0], "SFACT"), "I");
  EXPECT_EQ(Text(rows[1], "SFACT"), "O");
  EXPECT_EQ(rows[1].at("IDACT"), Value(2));
}

// Cutting counts characters, not bytes: the two-byte letters keep 8 letters in TBL(8), and ID(20)
// keeps 20 characters. CNT is a memo and keeps the whole text.
TEST_P(ActBodmTest, TextsAreCutToTheWidthOfTheirColumns) {
  dm_->Usr = "UPORABNIK_Z_DOLGIM_IMENOM";  // 25 characters into USR(20)
  TACTBODM act(dm_.get());
  act.AddReadValue("Id", "ŠTEVILKA-ŽIRO-RAČUNA-0123456789");  // key into ID(20)
  act.LogRead("NETPAKETCEN", "Id");
  act.LogRead("ČŠŽĆĐčšžćđ", "Id");  // 10 letters of two bytes each into TBL(8)
  const std::vector<ActRow> rows = ActRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Text(rows[0], "TBL"), "NETPAKET");
  EXPECT_EQ(Text(rows[0], "USR"), "UPORABNIK_Z_DOLGIM_I");
  EXPECT_EQ(Text(rows[0], "ID"), "ŠTEVILKA-ŽIRO-RAČUNA");
  EXPECT_EQ(Text(rows[0], "CNT"), "ŠTEVILKA-ŽIRO-RAČUNA-0123456789#|Id#|");  // memo: whole
  EXPECT_EQ(Text(rows[1], "TBL"), "ČŠŽĆĐčšž");
}

// A read entry is marked '?'. Its ID is the value collected under the key name, and CNT lists
// every collected value in the order added.
TEST_P(ActBodmTest, AReadEntryHoldsTheCollectedValuesUnderTheirNames) {
  TACTBODM act(dm_.get());
  act.AddReadValue("IdNetPaket", "5");
  act.AddReadValue("Id", "ORDACC");
  act.LogRead("NETPAKETCEN", "Id");
  const std::vector<ActRow> rows = ActRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Text(rows[0], "SFACT"), "?");
  EXPECT_EQ(Text(rows[0], "TBL"), "NETPAKET");
  EXPECT_EQ(Text(rows[0], "ID"), "ORDACC");
  EXPECT_EQ(Text(rows[0], "CNT"), "5#|IdNetPaket#|ORDACC#|Id#|");
  EXPECT_EQ(Text(rows[0], "DB"), "KIV");
}

// Values and names go into CNT as text, so quotes and SQL fragments come back exactly as given.
TEST_P(ActBodmTest, CollectedValuesAndNamesAreDataNotSql) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> added;
    std::string content;
  };
  const std::vector<Case> cases = {
      // a quote in a value stays one quote
      {{{"Id", "O'Brien"}, {"Nzv", "'); DELETE FROM ACT; --"}},
       "O'Brien#|Id#|'); DELETE FROM ACT; --#|Nzv#|"},
      // names that are no plain identifiers stay names
      {{{"Id", "1"}, {"x\" FROM DUAL; DELETE FROM ACT; --", "2"}, {"a b:c", "3"}},
       "1#|Id#|2#|x\" FROM DUAL; DELETE FROM ACT; --#|3#|a b:c#|"},
      // a later value under the same name (case and blanks ignored) replaces the earlier one
      {{{"Id", "1"}, {"Stanje", "A"}, {" ID ", "2"}}, "2#|ID#|A#|Stanje#|"},
      // entries without a name are skipped; both sides are trimmed; the first "=" splits
      {{{"Id", " 9 "}, {"", "lost"}, {"  ", "lost"}, {"a=b", "c"}}, "9#|Id#|b=c#|a#|"},
  };
  for (const Case& c : cases) {
    // The log is emptied before each case so that ActRows returns only that case's entry.
    Db().Execute("DELETE FROM ACT");
    TACTBODM act(dm_.get());
    for (const auto& [name, value] : c.added) act.AddReadValue(name, value);
    act.LogRead("SCREEN", "Id");
    const std::vector<ActRow> rows = ActRows();
    ASSERT_EQ(rows.size(), 1u) << c.content;
    EXPECT_EQ(Text(rows[0], "CNT"), c.content);
  }
}

// LogRead writes nothing while no named value is collected. Collected values survive each LogRead:
// OTHER still gets "1#|Id#|", and only ClearReadValues empties them.
TEST_P(ActBodmTest, ReadValuesStayUntilCleared) {
  TACTBODM act(dm_.get());
  act.LogRead("SCREEN", "Id");  // nothing collected: no entry
  EXPECT_TRUE(ActRows().empty());
  act.AddReadValue("", "no name");
  act.LogRead("SCREEN", "Id");
  EXPECT_TRUE(ActRows().empty());

  act.AddReadValue("Id", "1");
  act.LogRead("SCREEN", "Id");
  act.LogRead("OTHER", "Id");
  act.ClearReadValues();
  act.LogRead("SCREEN", "Id");
  const std::vector<ActRow> rows = ActRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Text(rows[1], "TBL"), "OTHER");
  EXPECT_EQ(Text(rows[1], "CNT"), "1#|Id#|");
  EXPECT_TRUE(act.ReadValues().empty());
}

// The key name must be among the collected values. Otherwise LogRead fails before writing any row.
TEST_P(ActBodmTest, AMissingKeyColumnIsAClearErrorAndWritesNothing) {
  TACTBODM act(dm_.get());
  act.AddReadValue("IdNetPaket", "5");
  EXPECT_EQ(ErrorOf([&] { act.LogRead("NETPAKET", "Id"); }),
            "ecFieldNotFound: Field 'Id' not found");
  EXPECT_TRUE(ActRows().empty());
}

// GSL is left out whether it comes from the row (LogRow, LogRowEntry) or from collected values
// (LogRead), while the other changed column GSLNAP is still logged.
TEST_P(ActBodmTest, ThePasswordColumnOfUsersIsNeverLogged) {
  data::query::TFilter usr(&dm_->dbKiv(), "tUSR");
  usr.SetTableName("USR");
  usr.Open();
  ASSERT_TRUE(usr.FindKeyRange({Value("ADMIN")}));
  usr.Edit();
  usr.Set("GSLNAP", 1);
  TACTBODM act(dm_.get());
  act.LogRow(usr, act::kUpdated);
  act.LogRowEntry(usr, act::kUpdated, "USR", "USERS");  // the table, whatever the subject
  act.AddReadValue("Usr", "ADMIN");
  act.AddReadValue("Gsl", "secret-from-a-screen");
  act.LogRead("USR", "Usr");  // the subject, whatever the data set
  const std::vector<ActRow> rows = ActRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Text(rows[0], "TBL"), "USR");
  EXPECT_EQ(Text(rows[0], "ID"), "ADMIN");
  for (const ActRow& r : rows) {
    EXPECT_EQ(Text(r, "CNT").find("not-a-real-hash"), std::string::npos) << Text(r, "CNT");
    EXPECT_EQ(Text(r, "CNT").find("secret"), std::string::npos) << Text(r, "CNT");
    EXPECT_EQ(Text(r, "CNT").find("#|GSL#|"), std::string::npos) << Text(r, "CNT");
    EXPECT_EQ(Text(r, "CNT").find("#|Gsl#|"), std::string::npos) << Text(r, "CNT");
  }
  EXPECT_NE(Text(rows[0], "CNT").find("1#|GSLNAP#|"), std::string::npos);
}

// The key source gets the module's connection and the name "IdAct". Its exception reaches the
// caller unchanged. The failed call threw before next++, so the entries get 500 and 501 from three
// requests.
TEST_P(ActBodmTest, KeysComeFromTheInjectedSourceAndItsFailureReachesTheCaller) {
  std::vector<std::string> asked;
  int64_t next = 500;
  bool fail = false;
  TACTBODM act(dm_.get(), [&](data::pool::TDM& dm, std::string_view name) -> int64_t {
    EXPECT_EQ(&dm, dm_.get());
    asked.emplace_back(name);
    if (fail) throw RadodError(ec::InternalError);
    return next++;
  });
  act.LogEvent("RADOD", act::kLogin);
  fail = true;
  EXPECT_EQ(ErrorOf([&] { act.LogEvent("RADOD", act::kLogout); }),
            "ecInternalError: INTERNAL ERROR !");
  fail = false;
  act.LogEvent("RADOD", act::kLogout);  // the module is usable after a failed entry
  const std::vector<ActRow> rows = ActRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("IDACT"), Value(500));
  EXPECT_EQ(rows[1].at("IDACT"), Value(501));
  EXPECT_EQ(asked, (std::vector<std::string>{"IdAct", "IdAct", "IdAct"}));
}

// "IdAct" and "IDACT" draw on the same sequence, giving 1 then 2.
TEST_P(ActBodmTest, TheDefaultKeySourceIsTheIdentifierGeneratorOnTheActSequence) {
  EXPECT_EQ(GeneratorActId(*dm_, "IdAct"), 1);
  EXPECT_EQ(GeneratorActId(*dm_, "IDACT"), 2);
}

// Without a connection, the first entry fails with ecNoConnection naming the ACT data set.
TEST_P(ActBodmTest, AModuleWithoutConnectionFailsClearly) {
  TACTBODM act(nullptr);
  EXPECT_EQ(ErrorOf([&] { act.LogEvent("RADOD", act::kLogin); }),
            "ecNoConnection: Data set 'ACT' is not bound to a database connection");
}

// Runs every ActBodmTest case on both backends.
RADOD_ON_BOTH_BACKENDS(ActBodmTest);

}  // namespace
}  // namespace radod::security
