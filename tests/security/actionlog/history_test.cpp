// The history of one row read back from the action log on both backends: entries of the row
// in time order, the requested columns from the entry and its content, the filter over them,
// and subject and key bound as values.
#include <gtest/gtest.h>

#include "act_fixture.h"
#include "data/query/filter_table.h"
#include "datapacket/packet_reader.h"

namespace radod::security {
namespace {

using data::Value;
using testing::ActTest;
using testing::ErrorOf;

DateTime At(int hour, int minute, int second) {
  return DateTime::FromDate(2026, 12, 9).AddSeconds(hour * 3600 + minute * 60 + second);
}

class HistoryTest : public ActTest {
 protected:
  void SetUp() override {
    ActTest::SetUp();
    if (IsSkipped()) return;
    Db().ExecuteScript(
        "INSERT INTO OSB (SFOSB, NZV, IME) VALUES (2, 'Novak', 'Marko');"
        "INSERT INTO OSB (SFOSB, NZV) VALUES (3, 'Kranjc');"
        "INSERT INTO USR (USR, SFOSB, AKT) VALUES ('MARKO', 2, 'D');"
        "INSERT INTO USR (USR, SFOSB, AKT) VALUES ('JANEZ', 3, 'D');"
        "INSERT INTO USR (USR, SFOSB, AKT) VALUES ('NOOSB', 99, 'D')");
    table_ = std::make_unique<data::query::TFilter>(&dm_->dbKiv(), "tNETROW");
    table_->SetTableName("NETROW");
    table_->Open();
    act_ = std::make_unique<TACTBODM>(dm_.get());
    // Row 5 goes through five states; row 6 has an entry of its own.
    Change(At(8, 0, 0), "MARKO", 5, "0", true);
    Change(At(9, 30, 15), "MARKO", 5, "V", false);
    Change(At(10, 0, 0), "ADMIN", 5, "P", false);
    Change(At(10, 5, 0), "GHOST", 5, "O", false);  // no user row: not in the history
    Change(At(10, 6, 0), "NOOSB", 5, "O", false);  // no person row: not in the history
    Change(At(11, 0, 0), "JANEZ", 5, "Z", false);
    Change(At(12, 0, 0), "MARKO", 6, "0", true);
    Clock::SetForTest(At(13, 0, 0));
    dm_->Usr = "MARKO";
    act_->AddReadValue("Id", "5");  // a read entry has no STATUS
    act_->LogRead("NETPAKET", "Id");
  }
  void TearDown() override {
    table_.reset();
    act_.reset();
    ActTest::TearDown();
  }

  void Change(DateTime when, const std::string& user, int id, const std::string& status,
              bool insert) {
    Clock::SetForTest(when);
    dm_->Usr = user;
    if (insert) {
      table_->Append();
      table_->Set("IDROW", id);
    } else {
      ASSERT_TRUE(table_->FindKeyRange({Value(id)}));
      table_->Edit();
    }
    table_->Set("STATUS", status);
    act_->LogRowEntry(*table_, insert ? act::kInserted : act::kUpdated, "IDROW", "NETPAKET");
    table_->Post();
  }

  // The packet's rows as "field=value" texts joined by "|".
  static std::vector<std::string> Rows(const std::string& packet) {
    data::DataSet rows;
    EXPECT_TRUE(datapacket::LoadPacket(packet, rows)) << packet;
    std::vector<std::string> out;
    for (rows.First(); !rows.Eof(); rows.Next()) {
      std::string line;
      for (int i = 0; i < rows.FieldCount(); ++i)
        line += (i ? "|" : "") + rows.Fields()[i].name + "=" + rows.Get(i).AsString();
      out.push_back(line);
    }
    return out;
  }

  std::unique_ptr<data::query::TFilter> table_;
  std::unique_ptr<TACTBODM> act_;
};

const std::vector<std::string> kColumns = {"ACT.USRLKP", "ACT.DATUM", "ACT.URA", "STATUS"};

TEST_P(HistoryTest, APackageHistoryListsItsChangesFilteredByStatus) {
  EXPECT_EQ(Rows(act_->GetHistory("NETPAKET", "5", "STATUS <> '0'", kColumns)),
            (std::vector<std::string>{
                "ACT.USRLKP=Novak Marko|ACT.DATUM=09.12.2026|ACT.URA=09:30:15|STATUS=V",
                "ACT.USRLKP=ADMINISTRATOR |ACT.DATUM=09.12.2026|ACT.URA=10:00:00|STATUS=P",
                "ACT.USRLKP=Kranjc |ACT.DATUM=09.12.2026|ACT.URA=11:00:00|STATUS=Z",
                "ACT.USRLKP=Novak Marko|ACT.DATUM=09.12.2026|ACT.URA=13:00:00|STATUS=",
            }));
}

TEST_P(HistoryTest, OnlyEntriesThatGiveARequestedColumnAreListed) {
  struct Case {
    std::string filter;
    std::vector<std::string> columns;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      // the read entry gives no STATUS and no ACT. column: left out
      {"", {"status"}, {"status=0", "status=V", "status=P", "status=Z"}},
      {"status = 'P' OR status = 'Z'", {"STATUS"}, {"STATUS=P", "STATUS=Z"}},
      {"NOT (STATUS >= 'V')", {"STATUS", "NZV"}, {"STATUS=0|NZV=", "STATUS=P|NZV="}},
      {"",
       {"ACT.SFACT", "ID"},
       {"ACT.SFACT=+|ID=", "ACT.SFACT=^|ID=", "ACT.SFACT=^|ID=", "ACT.SFACT=^|ID=",
        "ACT.SFACT=?|ID=5"}},
      {"STATUS = 'X'", {"STATUS"}, {}},  // rows were built, the filter took them all
  };
  for (const Case& c : cases) {
    const std::string packet = act_->GetHistory("NETPAKET", "5", c.filter, c.columns);
    ASSERT_FALSE(packet.empty()) << c.filter;
    EXPECT_EQ(Rows(packet), c.rows) << c.filter;
  }
}

TEST_P(HistoryTest, WithoutEntriesTheResultIsEmpty) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"NETPAKET", "999"},
      {"NETPAKET", "5' OR '1'='1"},
      {"NETPAKET' OR '1'='1", "5"},
      {"NETROW", "5"},
  };
  for (const auto& [subject, key] : cases)
    EXPECT_EQ(act_->GetHistory(subject, key, "", kColumns), "") << subject << " " << key;
  // no requested column in any entry
  EXPECT_EQ(act_->GetHistory("NETPAKET", "5", "", {"OPIS"}), "");
}

TEST_P(HistoryTest, BadFiltersAndColumnsAreClearErrors) {
  EXPECT_EQ(ErrorOf([&] {
              act_->GetHistory("NETPAKET", "5", "STATUS <>", kColumns);
            }).rfind("ecFilterExpression", 0),
            0u);
  EXPECT_EQ(ErrorOf([&] { act_->GetHistory("NETPAKET", "5", "NOPE = '1'", kColumns); }),
            "ecFieldNotFound: Field 'NOPE' not found");
  EXPECT_EQ(ErrorOf([&] { act_->GetHistory("NETPAKET", "5", "", {"ACT.NOPE"}); }),
            "ecFieldNotFound: Field 'NOPE' not found");
}

RADOD_ON_BOTH_BACKENDS(HistoryTest);

}  // namespace
}  // namespace radod::security
