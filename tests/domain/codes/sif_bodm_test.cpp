// The code-list module on both backends: allowed codes bound one by one, the active-only and
// list-specific conditions, checked sort columns, the order-condition sections, venue order
// and the per-module name lookup.
#include "domain/codes/sif_bodm.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/errors.h"
#include "data/dataset/data_set.h"
#include "datapacket/packet_reader.h"
#include "support/db_backends.h"

namespace radod::domain::codes {
namespace {

using testing::InstalledDbTest;

// The values of one field of a packet, joined by ",".
std::string Column(const std::string& packet, const std::string& field) {
  // An empty answer gives "<empty>", which a packet with zero rows (joined to "") cannot be
  // confused with.
  if (packet.empty()) return "<empty>";
  data::DataSet rows;
  EXPECT_TRUE(datapacket::LoadPacket(packet, rows));
  std::string out;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    if (!out.empty()) out += ",";
    out += rows.FieldByName(field).AsString();
  }
  return out;
}

class SifBodmTest : public InstalledDbTest {
 protected:
  void SetUp() override {
    InstalledDbTest::SetUp();
    // A skipped backend returns before writing rows or building the module.
    if (IsSkipped()) return;
    // NRCTCJ holds six codes, of which 'O' is inactive. Code 'p' is lowercase, and the ENT code is
    // a single quote ('''' in SQL).
    Db().ExecuteScript(
        "INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCTCJ', 'L', 'LIM', 'Limitirana', "
        "'D');"
        "INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCTCJ', 'T', 'TRZ', 'Tržna', 'D');"
        "INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCTCJ', 'O', 'TRL', 'Tržno do "
        "limita', 'N');"
        "INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCTCJ', 'I', 'ICE', 'Ledena gora', "
        "'D');"
        "INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCTCJ', 'p', 'PRE', 'Po preudarku', "
        "'D');"
        "INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('NRCTCJ', 'X', 'X', 'Ni v izbiri', 'D');"
        "INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('SGS', 'D', 'D', 'Da', 'D');"
        "INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('SGS', 'R', 'R', 'Rezerva', 'D');"
        "INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('OSBNAM', 'A', 'A', 'Alfa', 'D');"
        "INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('OSBNAM', 'B', 'B', 'Beta', 'D');"
        "INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('ENT', '''', 'Q', 'Narekovaj', 'D');"
        "INSERT INTO TRADING_RES (SFTRX, NZV, AKT) VALUES ('XB', 'Aaa borza', 'D');"
        "INSERT INTO TRADING_RES (SFTRX, NZV, AKT) VALUES ('MT', 'Zzz trg', 'D');"
        "INSERT INTO TRADING_RES (SFTRX, NZV, AKT) VALUES ('OLD', 'Bbb stara', 'N');"
        "INSERT INTO DRZ (SFDRZ, NZV, AKT) VALUES ('SI', 'Slovenija', 'D');"
        "INSERT INTO DRZ (SFDRZ, NZV, AKT) VALUES ('AT', 'Avstrija', 'D');"
        "INSERT INTO DRZ (SFDRZ, NZV, AKT) VALUES ('YU', 'Jugoslavija', 'N')");
    dm_ = std::make_unique<data::pool::TDM>(Database().Connect());
    sif_ = std::make_unique<TSIFBODM>(dm_.get());
  }

  std::unique_ptr<data::pool::TDM> dm_;
  std::unique_ptr<TSIFBODM> sif_;
};

TEST_P(SifBodmTest, CodeListsFollowTheirConditions) {
  struct Case {
    const char* list;
    const char* codes;
    bool withoutR, activeOnly;
    const char* sort;
    const char* expected;
  };
  // Arguments are list, allowed codes (one character each), withoutR, activeOnly and sort. By
  // default rows sort by SIF bytewise, so lowercase 'p' comes after 'T'. By NZV descending, "Tržno
  // do limita" comes before "Tržna" because 'o' sorts after 'a', giving O,T,p,X,L,I. withoutR
  // drops SGS 'R'. The quote finds only the ENT code.
  const std::vector<Case> cases = {
      {"NRCTCJ", "TLOI", false, true, "", "I,L,T"},     // O is inactive, p and X not asked
      {"NRCTCJ", "TLOIp", false, true, "", "I,L,T,p"},  // codes compare bytewise
      {"NRCTCJ", "TLOI", false, false, "", "I,L,O,T"},
      {"NRCTCJ", "", false, false, "NZV DESC", "O,T,p,X,L,I"},  // every code, by name descending
      {"NRCTCJ", "'", false, false, "", "<empty>"},             // a quote is a code, not SQL
      {"SGS", "", true, false, "", "D"},
      {"SGS", "", false, false, "", "D,R"},
      {"OSBNAM", "", false, false, "", "A"},  // B is never offered
      {"ENT", "'", false, false, "", "'"},
      {"NONE", "", false, false, "", "<empty>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " '" + c.codes + "' " + c.sort);
    EXPECT_EQ(Column(sif_->GetCodeList(c.list, c.codes, c.withoutR, c.activeOnly, c.sort), "SIF"),
              c.expected);
  }
}

TEST_P(SifBodmTest, SortColumnsOtherThanThoseOfTheListAreRefused) {
  // Refused: a statement tail, a subquery, a trailing comma, a column that is not in the list, and
  // an unknown direction.
  for (const char* sort : {"NZV; DROP TABLE SIF", "(SELECT 1)", "NZV DESC, ", "GSL", "NZV UP"}) {
    SCOPED_TRACE(sort);
    try {
      sif_->GetCodeList("NRCTCJ", "", false, false, sort);
      ADD_FAILURE() << "accepted";
    } catch (const RadodError& e) {
      EXPECT_EQ(e.Name(), "ecInvalidSortColumns");
    }
  }
  // Case and spaces are tolerated. By KRT descending, "TRZ" sorts before "LIM", so the answer is
  // T,L.
  EXPECT_EQ(Column(sif_->GetCodeList("NRCTCJ", "LT", false, false, " krt desc , sif"), "SIF"),
            "T,L");
}

TEST_P(SifBodmTest, OrderConditionSectionsComeInTheirOrder) {
  datapacket::MultiPartResponse response;
  sif_->AddOrderConditionSections(response, false);
  const std::string& text = response.Text();
  size_t last = 0;
  // Each section must be found at or after the previous one, which checks their order in the
  // response.
  for (const char* section :
       {"NRCTCJ", "NRCTRM", "NRCPGJ", "NRCPIR", "SIFTCJPGJ", "SIFPGJIZV", "TRADING_RES"}) {
    const size_t at = text.find("<BEGIN DATAPACKET=\"" + std::string(section) + "\"/>");
    SCOPED_TRACE(section);
    ASSERT_NE(at, std::string::npos);
    EXPECT_GE(at, last);
    last = at;
  }
  // The name of code 'p' appears only when the sections are built with the right set to true.
  EXPECT_EQ(text.find("Po preudarku"), std::string::npos);
  datapacket::MultiPartResponse withRight;
  sif_->AddOrderConditionSections(withRight, true);
  EXPECT_NE(withRight.Text().find("Po preudarku"), std::string::npos);
}

TEST_P(SifBodmTest, VenuesCountriesAndLocatedCodes) {
  // Only active venues are listed. The order is not by name, since by name XB ('Aaa borza') would
  // come first.
  EXPECT_EQ(Column(sif_->GetTradingVenues(), "SFTRX"), "MT,XB");  // MT first, inactive left out
  EXPECT_EQ(Column(sif_->GetCountries(), "SFDRZ"), "AT,SI");
  // LocateCode compares case-sensitively: "p" is found and "P" is not. Located() then holds the
  // found row.
  EXPECT_TRUE(sif_->LocateCode("NRCTCJ", "p"));
  EXPECT_EQ(sif_->Located().Get("NZV").AsString(), "Po preudarku");
  EXPECT_FALSE(sif_->LocateCode("NRCTCJ", "P"));
}

TEST_P(SifBodmTest, LookupReadsEachListOnce) {
  EXPECT_EQ(sif_->NameOf("NRCTCJ", "T"), "Tržna");
  // Rows written after the first read of the list are not seen: the list was read once.
  Db().ExecuteScript("UPDATE SIF SET NZV = 'Spremenjena' WHERE SSF = 'NRCTCJ' AND SIF = 'T'");
  EXPECT_EQ(sif_->NameOf("NRCTCJ", "T"), "Tržna");
  // Lookup also returns inactive codes, so 'O' is found with akt "N". An unknown code gives
  // nullptr, and an unknown list gives an empty name.
  ASSERT_NE(sif_->Lookup("NRCTCJ", "O"), nullptr);
  EXPECT_EQ(sif_->Lookup("NRCTCJ", "O")->akt, "N");
  EXPECT_EQ(sif_->Lookup("NRCTCJ", "Z"), nullptr);
  EXPECT_EQ(sif_->NameOf("NOLIST", "T"), "");
}

RADOD_ON_BOTH_BACKENDS(SifBodmTest);

}  // namespace
}  // namespace radod::domain::codes
