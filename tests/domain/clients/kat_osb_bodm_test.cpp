// Client categories: the category in force and its default, the lookup by mode, and the
// insert of a first category only.
#include "domain/clients/kat_osb_bodm.h"

#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/errors.h"
#include "data/pool/tdm.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "support/db_backends.h"

namespace radod::domain {
namespace {

using data::Value;

// Turns "name=value" lines into a one-row request packet. Each field name is the text before '=';
// a line without '=' uses the whole line as its name.
std::string Request(const datapacket::StringList& values) {
  datapacket::StringList names;
  for (const std::string& v : values) names.push_back(v.substr(0, v.find('=')));
  return datapacket::AppendRow(names, {}, "", "", values);
}

class KatOsbTest : public testing::InstalledDbTest {
 protected:
  // Each test gets its own TDM on a fresh connection. today_ is read once, so the dates written by
  // AddCategory and the dates asked in queries agree.
  void SetUp() override {
    InstalledDbTest::SetUp();
    dm_ = std::make_unique<data::pool::TDM>(Database().Connect());
    today_ = Clock::Today();
  }
  // SFPRI is always 'A'. A missing idPog or cfi is stored as NULL, meaning the row is client-wide
  // or has no CFI. DANOD is today_ minus fromDaysAgo, so -1 means from tomorrow. DANDO stays NULL
  // (open-ended) unless given; a negative value such as -20 ends the row in the past.
  void AddCategory(int id, int sfOsb, std::optional<int> idPog, const char* cfi, const char* sfPro,
                   int fromDaysAgo = 10, std::optional<int> untilDaysAhead = std::nullopt) {
    Db().Execute(
        "INSERT INTO KATOSB (KATOSBID, SFOSB, IDPOG, SFCFI, SFPRO, SFPRI, DANOD, DANDO) "
        "VALUES (:I, :S, :P, :C, :PRO, 'A', :OD, :DO)",
        {{"I", id},
         {"S", sfOsb},
         {"P", idPog ? Value(*idPog) : Value()},
         {"C", cfi ? Value(cfi) : Value()},
         {"PRO", sfPro},
         {"OD", today_.AddDays(-fromDaysAgo)},
         {"DO", untilDaysAhead ? Value(today_.AddDays(*untilDaysAhead)) : Value()}});
  }
  // Returns "no packet" when the answer does not load, so a failed case shows a readable mismatch
  // instead of a field error.
  std::string KatosbId(const std::string& packet) {
    data::DataSet rows;
    if (!datapacket::LoadPacket(packet, rows)) return "no packet";
    return rows.FieldByName("KatosbId").AsString();
  }
  std::unique_ptr<data::pool::TDM> dm_;
  DateTime today_;
};

TEST_P(KatOsbTest, TheMostSpecificCategoryInForceWins) {
  AddCategory(1, 7, std::nullopt, nullptr, "N");
  AddCategory(2, 7, 70, nullptr, "P");
  AddCategory(3, 7, std::nullopt, "ES", "K");
  AddCategory(4, 7, std::nullopt, "ESVUFR", "Q");
  AddCategory(5, 7, std::nullopt, nullptr, "X", 30, -20);  // expired
  AddCategory(6, 7, std::nullopt, "D", "F", -1);           // from tomorrow
  struct Case {
    int64_t idPog;
    std::string cfi;
    std::string id;
  };
  // Contract 0 and -1 both select the client-wide row 1, and contract 70 selects its own row 2.
  // "ESVUFR" selects row 3 (SFCFI "ES") and not row 4, even though row 4 stores exactly "ESVUFR".
  // "DBFTFR" falls back to row 1 because row 6 ("D") starts tomorrow. Row 5 has expired and is
  // never chosen.
  const Case cases[] = {{0, "", "1"},           {-1, "", "1"},
                        {70, "", "2"},  // the contract's own before the client-wide
                        {0, "ESVUFR", "3"},     {0, "ESXXXX", "3"},
                        {0, "DBFTFR", "1"},  // the client-wide row
                        {0, "' OR '1'='1", "1"}};
  for (const Case& c : cases) {
    // A fresh TKatOsbBODM per case keeps one lookup from carrying state into the next.
    TKatOsbBODM kat(dm_.get());
    EXPECT_EQ(KatosbId(kat.GetKatOsb(c.idPog, 7, today_, c.cfi)), c.id) << c.idPog << " " << c.cfi;
  }
}

TEST_P(KatOsbTest, WithoutAnyRowTheDefaultCategoryOfTheSettingsIsAnswered) {
  // With no KATOSB row for client 9, the answer is built from the DefSfPro setting, so the
  // category reads "P".
  Db().Execute("UPDATE INISET SET VREDNOST = 'P' WHERE KLJUC = 'DefSfPro'");
  TKatOsbBODM kat(dm_.get());
  data::DataSet row;
  ASSERT_TRUE(datapacket::LoadPacket(kat.GetKatOsb(0, 9, today_, ""), row));
  const std::pair<const char*, const char*> expected[] = {
      {"KatosbId", "0"}, {"SfOsb", "9"}, {"IdPog", "0"},          {"SfCfi", ""},
      {"SfPro", "P"},    {"SfPri", "N"}, {"DanOd", "30.12.1899"}, {"DanDo", "30.12.1899"}};
  for (const auto& [field, value] : expected)
    EXPECT_EQ(row.FieldByName(field).AsString(), value) << field;
  EXPECT_EQ(kat.SfPro(), "P");
  // Client 0 gets an empty answer, not a default row.
  EXPECT_EQ(kat.GetKatOsb(0, 0, today_, ""), "");
}

TEST_P(KatOsbTest, FindsCategoriesByModeWithABoundCfiPrefix) {
  AddCategory(1, 7, std::nullopt, nullptr, "N");
  AddCategory(2, 7, 70, nullptr, "P");
  AddCategory(3, 7, std::nullopt, "ES", "K");
  AddCategory(4, 7, 70, "DB", "K");
  struct Case {
    int mode;
    int64_t idPog;
    std::string cfi;
    bool found;
  };
  // The cases show the modes. Mode 1 finds the client-wide row, and mode 2 the row of the given
  // contract. Mode 3 finds a client-wide row by CFI prefix: "DB" belongs to contract 70 and is not
  // found this way. Mode 4 finds a contract's row by CFI prefix. In modes 3 and 4 an empty CFI
  // still finds a row. Mode 5 and client 0 find nothing.
  const Case cases[] = {{1, 0, "", true},
                        {2, 70, "", true},
                        {2, 71, "", false},
                        {3, 0, "ESVUFR", true},
                        {3, 0, "DBVUFR", false},  // only the client-wide row
                        {3, 0, "", true},
                        {4, 70, "DBXXXX", true},
                        {4, 70, "", true},
                        {4, 71, "DBXXXX", false},
                        {3, 0, "x' OR 'a'='a", false},
                        {5, 0, "", false}};
  for (const Case& c : cases) {
    TKatOsbBODM kat(dm_.get());
    EXPECT_EQ(kat.FindKatOsb(7, c.idPog, c.mode, today_, c.cfi), c.found) << c.mode << " " << c.cfi;
  }
  EXPECT_FALSE(TKatOsbBODM(dm_.get()).FindKatOsb(0, 0, 1, today_, ""));
}

TEST_P(KatOsbTest, SaveInsertsOnlyAFirstCategoryAndNeverChangesOne) {
  TKatOsbBODM kat(dm_.get());
  // The first client-wide category returns its new id. A second one for the same client returns 0
  // and changes nothing.
  const int64_t first = kat.SaveKatOsb(Request({"SfOsb=8", "SfPri=A", "SfPro=N"}));
  EXPECT_GT(first, 0);
  EXPECT_EQ(kat.SaveKatOsb(Request({"SfOsb=8", "SfPri=B", "SfPro=P"})), 0);
  // A contract's first category is inserted alongside the client-wide one, with a larger id. A
  // repeat for the same contract returns 0, and so does a non-numeric SfOsb.
  const int64_t ofContract = kat.SaveKatOsb(Request({"SfOsb=8", "IdPog=80", "SfPri=B", "SfPro=P"}));
  EXPECT_GT(ofContract, first);
  EXPECT_EQ(kat.SaveKatOsb(Request({"SfOsb=8", "IdPog=80", "SfPri=C", "SfPro=C"})), 0);
  EXPECT_EQ(kat.SaveKatOsb(Request({"SfOsb=x", "SfPri=A", "SfPro=N"})), 0);
  // Only two rows exist for client 8, in id order. The first keeps SfPri "A" from the first save,
  // has a NULL IDPOG and dates from today_. The second holds SfPri "B" of contract 80.
  data::db::Query q(Db(),
                    "SELECT SFPRI, IDPOG, DANOD FROM KATOSB WHERE SFOSB = 8 ORDER BY KATOSBID");
  q.Open();
  ASSERT_TRUE(q.Next());
  EXPECT_EQ(q.Get(size_t{0}), Value("A"));
  EXPECT_TRUE(q.Get(size_t{1}).IsNull());
  EXPECT_EQ(q.Get(size_t{2}).AsDateTime(), today_);
  ASSERT_TRUE(q.Next());
  EXPECT_EQ(q.Get(size_t{0}), Value("B"));
  EXPECT_FALSE(q.Next());
  try {
    // A request without SfPri is refused with ecFieldNotFound instead of being stored with a gap.
    kat.SaveKatOsb(Request({"SfOsb=9", "SfPro=N"}));
    ADD_FAILURE();
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "ecFieldNotFound");
  }
}

RADOD_ON_BOTH_BACKENDS(KatOsbTest);

}  // namespace
}  // namespace radod::domain
