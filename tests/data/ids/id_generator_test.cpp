// The identifier generators on one connection, on both backends: sequences named in KIVSEQ
// or by the two fixed names, the counter columns of the ID row, the named counters of GENID,
// names that must not reach the SQL text, and the failures with their messages.
#include <gtest/gtest.h>

#include "data/ids/genid_bodm.h"
#include "data/ids/id_bodm.h"
#include "ids_fixture.h"

namespace radod::data::ids {
namespace {

using testing::ErrorOf;

// Each helper builds a new generator object on the fixture's one connection module, so every call
// in a test shares the same connection and its transaction state.
class IdGeneratorTest : public testing::IdsDbTest {
 protected:
  int64_t NewId(const std::string& name) { return TIDBODM(&DM()).NewId(name); }
  int64_t NextGenId(const std::string& name) { return TGENIDBODM(&DM()).NextGenId(name); }

  // The whole ID row as text, to show that a call left it alone.
  std::string IdRow() {
    // Every column of every ID row is joined with "|", so two snapshots compare equal only when no
    // value in the table changed.
    db::Query q(Db(), "SELECT * FROM ID");
    q.Open();
    std::string text;
    while (q.Next())
      for (size_t i = 0; i < q.Columns().size(); ++i) text += q.Get(i).AsString() + "|";
    return text;
  }
  // Draws straight from the sequence and bypasses the generator: after NewId returned 1 and 2, a
  // result of 3 shows that both calls took from this sequence and no other.
  int64_t SequenceNext(const std::string& sequence) {
    return Scalar("SELECT " + sequence + ".NEXTVAL FROM dual").AsInt();
  }
};

TEST_P(IdGeneratorTest, NamesWithASequenceDrawFromItAndNeverTouchTheIdRow) {
  // A KIVSEQ row wins over the ID column of the same name; names and sequence names are
  // compared trimmed and without regard to case.
  Db().Execute("INSERT INTO KIVSEQ (IDNAME, SEQNAME) VALUES (' IdPog ', ' USR_GSL_ID_SEQ ')");
  struct Case {
    std::string name;
    std::string sequence;
  };
  const Case cases[] = {{"id_vprasalnik", "OSB_VPRASALNIK_SEQ"},  // bootstrap KIVSEQ row
                        {"IDACT", "ACT_IDACT_SEQ"},               // fixed names
                        {"KatOsbId", "KATOSB_KATOSBID_SEQ"},
                        {"IDPOG", "USR_GSL_ID_SEQ"}};
  const std::string before = IdRow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NewId(c.name), 1);
    EXPECT_EQ(NewId(c.name), 2);
    EXPECT_EQ(SequenceNext(c.sequence), 3);
  }
  // None of the four names may change the ID row, not even IDPOG, which also has a column there.
  EXPECT_EQ(IdRow(), before);
}

TEST_P(IdGeneratorTest, IdRowColumnsCountFromTheirLastValue) {
  // IDPOG starts null, SFOSB at 1 (the administrator's person row).
  EXPECT_EQ(NewId("IdPog"), 1);
  EXPECT_EQ(Scalar("SELECT IDPOG FROM ID WHERE ID = 1"), Value(int64_t{1}));
  EXPECT_EQ(NewId("IDPOG"), 2);
  // "SfOSb" matches the SFOSB column regardless of case, and 1 + 1 gives 2.
  EXPECT_EQ(NewId("SfOSb"), 2);
  EXPECT_EQ(Scalar("SELECT IDPOG FROM ID WHERE ID = 1"), Value(int64_t{2}));
  EXPECT_EQ(Scalar("SELECT SFOSB FROM ID WHERE ID = 1"), Value(int64_t{2}));
  // A column that was never asked for stays null, so each call updates only its own column.
  EXPECT_TRUE(Scalar("SELECT IDSTO FROM ID WHERE ID = 1").IsNull());
}

TEST_P(IdGeneratorTest, NamesThatAreNoPlainColumnNeverReachTheStatement) {
  const std::string before = IdRow();
  // Each of these names is rejected: "ID" itself in either case, the empty name, a leading digit,
  // embedded SQL, a trailing space, an embedded double quote and a name of 31 characters.
  for (const std::string name :
       {"ID", "id", "", "1ABC", "IDPOG = 99, SFOSB", "IDPOG; DROP TABLE ID", "IDPOG --",
        "SFOSB FROM ID UNION SELECT 1", "IDPOG ", "ID\"POG", "ABCDEFGHIJABCDEFGHIJABCDEFGHIJK"}) {
    SCOPED_TRACE(name);
    // The message quotes the name exactly as it was passed.
    EXPECT_EQ(ErrorOf([&] { NewId(name); }),
              "ecInvalidIdName: '" + name + "' is not a valid identifier name");
  }
  // The rejection happens before any statement runs, so the row is unchanged.
  EXPECT_EQ(IdRow(), before);
}

TEST_P(IdGeneratorTest, HundredFailedAttemptsOnTheIdRowKeepTheCallersTransaction) {
  TIDBODM ids(&DM());
  DM().dbKiv().StartTransaction();
  EXPECT_EQ(ids.NewId("IDSTO"), 1);
  // The failed update for an unknown column leaves the caller's transaction open, so the next
  // IDSTO call continues at 2 and the commit keeps that value.
  EXPECT_EQ(ErrorOf([&] { ids.NewId("NOSUCHCOLUMN"); }),
            "ecWarningIDWriteNotSucc: Posodabljanje zapisa v tabeli ID - stolpec NOSUCHCOLUMN "
            "ni uspelo !");
  EXPECT_EQ(ids.NewId("IDSTO"), 2);
  DM().dbKiv().Commit();
  EXPECT_EQ(Scalar("SELECT IDSTO FROM ID WHERE ID = 1"), Value(int64_t{2}));

  // With no ID row left there is nothing to update, so the same warning now names IDSTO.
  Db().Execute("DELETE FROM ID");
  EXPECT_EQ(
      ErrorOf([&] { ids.NewId("IDSTO"); }),
      "ecWarningIDWriteNotSucc: Posodabljanje zapisa v tabeli ID - stolpec IDSTO ni uspelo !");
}

TEST_P(IdGeneratorTest, SequenceFailuresBecomeErrorSequence) {
  const std::string hostile = "ID FROM ID; DELETE FROM ID";
  Db().Execute("INSERT INTO KIVSEQ (IDNAME, SEQNAME) VALUES ('MISSING', 'NO_SUCH_SEQ')");
  Db().Execute("INSERT INTO KIVSEQ (IDNAME, SEQNAME) VALUES ('HOSTILE', :S)", {{"S", hostile}});
  const std::string before = IdRow();
  const std::string missing = ErrorOf([&] { NewId("missing"); });
  // Only the start is compared, because the text after "Sporočilo: " comes from the database; the
  // sequence name in the message carries an appended "_SEQ".
  EXPECT_EQ(missing.rfind("ecErrorSequence: RadodError: napaka pri sekvenci NO_SUCH_SEQ_SEQ. "
                          "Sporočilo: ",
                          0),
            0u)
      << missing;
  // The stored sequence name is refused as a table or column name, so it never runs as SQL.
  EXPECT_EQ(ErrorOf([&] { NewId("HOSTILE"); }),
            "ecErrorSequence: RadodError: napaka pri sekvenci " + hostile + "_SEQ. Sporočilo: '" +
                hostile + "' is not a valid table or column name");
  // Neither failure leaves a transaction open or touches the ID row, and a fixed-name sequence
  // still starts at 1.
  EXPECT_FALSE(DM().dbKiv().InTransaction());
  EXPECT_EQ(IdRow(), before);
  EXPECT_EQ(NewId("IDACT"), 1);
}

TEST_P(IdGeneratorTest, GenIdCountersAreKeptByTheirExactNameWhateverItHolds) {
  // GENID names act as exact keys: names differing only in case are separate counters, and quotes
  // or SQL text are stored as written.
  const std::vector<std::string> names = {"NETPAKET.IDNETPAKET", "netpaket.idnetpaket",
                                          "x' OR '1'='1", "O'Brien", "'); DELETE FROM GENID; --"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(NextGenId(name), 1);
    EXPECT_EQ(Scalar("SELECT ID FROM GENID WHERE GENNAME = :N", {{"N", name}}), Value(int64_t{1}));
  }
  for (const std::string& name : names) EXPECT_EQ(NextGenId(name), 2) << name;
  // One row per name, so five rows in all.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM GENID").AsInt(), static_cast<int64_t>(names.size()));

  // A stored null counts as 0, so the counter gives 1 and then 2.
  Db().Execute("INSERT INTO GENID (GENNAME, ID) VALUES ('EMPTY', NULL)");
  EXPECT_EQ(NextGenId("EMPTY"), 1);
  EXPECT_EQ(NextGenId("EMPTY"), 2);
}

TEST_P(IdGeneratorTest, GenIdRunsInTheCallersTransaction) {
  DM().dbKiv().StartTransaction();
  EXPECT_EQ(NextGenId("NETNRC.IDNETNRC"), 1);
  EXPECT_EQ(NextGenId("NETNRC.IDNETNRC"), 2);
  // The rollback undoes both draws because GENID runs inside the caller's transaction, so the
  // counter gives 1 again.
  DM().dbKiv().Rollback();
  EXPECT_EQ(NextGenId("NETNRC.IDNETNRC"), 1);
}

TEST_P(IdGeneratorTest, ProvidersReachTheGeneratorThroughNewIdFunctionFor) {
  // The function returned for the connection module counts the same way NewId does, giving 1 and
  // then 2.
  const bo::NewIdFunction newId = NewIdFunctionFor(DM());
  EXPECT_EQ(newId("IDPOO"), 1);
  EXPECT_EQ(newId("IDPOO"), 2);
}

RADOD_ON_BOTH_BACKENDS(IdGeneratorTest);

}  // namespace
}  // namespace radod::data::ids
