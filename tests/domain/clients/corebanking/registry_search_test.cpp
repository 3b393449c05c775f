// The registry-copy client search on both backends: refused short terms, customer and tax
// numbers with and without the country prefix, pages of a 25-row search, names with quotes and
// wildcards taken literally, and the live lookup refused while it is not available.
#include "domain/clients/corebanking/registry_search.h"

#include <gtest/gtest.h>

#include "domain/domain_fixture.h"

namespace radod::domain::clients {
namespace {

using testing::Day;
using testing::DomainDbTest;
using testing::kToday;
using testing::ReadRows;

// Fixture for the registry-copy search. AddCompany writes to KOMITENT_CPY and AddPerson to
// KOMITENT_PER, so one search can be checked across both tables.
class RegistrySearchTest : public DomainDbTest {
 protected:
  // Rows are active ("ACTIV") unless another status is passed. Customer 300 below is stored
  // "INACT" and is then never found.
  void AddCompany(const std::string& kljSt, const std::string& name, const std::string& taxNo,
                  const std::string& matSt, const std::string& activ = "ACTIV") {
    Exec(
        "INSERT INTO KOMITENT_CPY (KLJ_ST, CLNT_ACTIV, XNAME, MAT_ST, TAXNO) VALUES (:K, :A, :N, "
        ":M, :T)",
        {{"K", kljSt}, {"A", activ}, {"N", name}, {"M", matSt}, {"T", taxNo}});
  }
  // Same as AddCompany, except a person's identification number goes to ID_NO where a company has
  // MAT_ST.
  void AddPerson(const std::string& kljSt, const std::string& name, const std::string& taxNo,
                 const std::string& idNo, const std::string& activ = "ACTIV") {
    Exec(
        "INSERT INTO KOMITENT_PER (KLJ_ST, CLNT_ACTIV, XNAME, ID_NO, TAXNO) VALUES (:K, :A, :N, "
        ":I, :T)",
        {{"K", kljSt}, {"A", activ}, {"N", name}, {"I", idNo}, {"T", taxNo}});
  }
  // Always calls with live set to false, so only the registry copy is searched. The first test
  // shows that live set to true fails with ecCoreBankingSearchNotAvailable.
  RegistryPage Search(RegistrySearch search) { return SearchRegistry(*dm_, search, false); }
  // Returns the KLJ_ST column in row order, so each expected vector below checks the order of the
  // results as well as their content.
  std::vector<std::string> Numbers(const RegistrySearch& search) {
    return ReadRows(Search(search).packet).Column("KLJ_ST");
  }
};

TEST_P(RegistrySearchTest, ShortTermsAreRefusedAndTheLiveLookupIsNotAvailable) {
  struct Case {
    RegistrySearch search;
    bool live;
    std::string failure;
  };
  // RegistrySearch is filled positionally: customer number (krtBnk), first name (ime), surname or
  // name (nzv), registration number (mts), tax number (dvs), page. "Č" is two bytes but one letter
  // and is refused, while "Ča" is accepted. The length is therefore counted in letters, not bytes.
  // With ime "Ja" valid but nzv "N" too short, the surname warning is still raised.
  const std::vector<Case> cases = {
      {{"", "", "N"},
       false,
       "ecWarningNaziv: Pri iskanju po Priimku / Nazivu je potrebno vpisati vsaj dve črki."},
      {{"", "Č"}, false, "ecWarningIme: Pri iskanju po Imenu je potrebno vpisati vsaj dve črki."},
      {{"", "Ja", "N"},
       false,
       "ecWarningNaziv: Pri iskanju po Priimku / Nazivu je potrebno vpisati vsaj dve črki."},
      {{"100"}, true, "ecCoreBankingSearchNotAvailable"},
      {{"", "Ča"}, false, "none"},  // two letters (one of them two bytes) are enough
  };
  for (const Case& c : cases) {
    // The actual failure is cut to the length of the expected text before comparing, so the real
    // message may carry more text after it. The last case expects the text "none" for a search
    // that raised nothing.
    const std::string failure = Failure([&] { SearchRegistry(*dm_, c.search, c.live); });
    EXPECT_EQ(failure.substr(0, c.failure.size()), c.failure)
        << c.search.nzv << "/" << c.search.ime;
  }
}

TEST_P(RegistrySearchTest, NumbersFindCustomersInBothTablesAndTheResultLayout) {
  // Tax numbers are stored both ways: 100 carries the "SI" prefix, while 200 and 300 are stored
  // without it.
  AddCompany("100", "Alfa d.o.o.", "SI12345678", "1234567000");
  AddPerson("200", "Novak Janez", "87654321", "0101990500123");
  AddPerson("300", "Kos Ana", "11111111", "0202990500456", "INACT");
  AddCompany("400", "Beta d.d.", "55555555", "7654321000");

  struct Case {
    RegistrySearch search;
    std::vector<std::string> found;
  };
  // Typed and stored prefixes are matched either way, and a lowercase "si" is accepted. When a
  // customer number and a tax number are both given, each finds its own customer, and the rows
  // come back in customer-number order. A term that is no tax number at all finds nothing, and so
  // does an empty search.
  const std::vector<Case> cases = {
      {{"100"}, {"100"}},
      {{"", "", "", "", "12345678"}, {"100"}},            // stored with the country prefix
      {{"", "", "", "", "SI12345678"}, {"100"}},          // typed with it
      {{"", "", "", "", "si87654321"}, {"200"}},          // stored without it
      {{"200", "", "", "", "55555555"}, {"200", "400"}},  // either, by customer number
      {{"", "", "", "1234567000"}, {"100"}},              // registration number of a company
      {{"", "", "", "0101990500123"}, {"200"}},           // identification number of a person
      {{"300"}, {}},                                      // inactive
      {{"", "", "", "", "abc"}, {}},                      // no tax number
      {{}, {}},                                           // nothing asked, nothing searched
  };
  for (const Case& c : cases)
    EXPECT_EQ(Numbers(c.search), c.found) << c.search.krtBnk << c.search.dvs << c.search.mts;

  // Checks the result layout: KRTBNK is the first field, DVS comes back without the stored "SI"
  // prefix, the empty ident fields read "" and "0", and an ACTIV row reads STATUS "AKTIVEN".
  const RegistryPage page = Search({"", "", "Alfa"});
  const auto rows = ReadRows(page.packet);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.fields.front(), "KRTBNK");
  EXPECT_EQ(rows[0].at("KRTBNK"), "100");
  EXPECT_EQ(rows[0].at("NZV"), "Alfa d.o.o.");
  EXPECT_EQ(rows[0].at("DVS"), "12345678");
  EXPECT_EQ(rows[0].at("MTS"), "1234567000");
  EXPECT_EQ(rows[0].at("IDENT_ST"), "");
  EXPECT_EQ(rows[0].at("IDENT_PODST"), "0");
  EXPECT_EQ(rows[0].at("STATUS"), "AKTIVEN");
  // A search with no terms reports searched false, so callers can tell it apart from a search that
  // found nothing.
  EXPECT_FALSE(Search({}).searched);
}

TEST_P(RegistrySearchTest, PagesOfATwentyFiveRowSearchNeitherRepeatNorSkip) {
  // Equal names: the customer number decides their order.
  for (int i = 1; i <= 25; ++i) {
    // Because 7 and 25 share no factor, (i * 7) % 25 takes each value 0..24 exactly once for i =
    // 1..25. So the numbers are 1000..1024 without repeats. For example, i = 1 gives 1007, i = 4
    // gives 28 % 25 = 3 and so 1003, and i = 25 gives 1000. The first ten rows share one name, and
    // odd i go to companies, even i to persons.
    const std::string number = std::to_string(1000 + (i * 7) % 25);
    if (i % 2)
      AddCompany(number, i <= 10 ? "Enaki d.o.o." : "Enaki " + std::to_string(i), "", "");
    else
      AddPerson(number, i <= 10 ? "Enaki d.o.o." : "Enaki " + std::to_string(i), "", "");
  }
  std::vector<std::string> all;
  // The empty page means the first page. Ten rows per page give 25 rows in three pages, the last
  // holding five.
  for (const std::string page : {"", "2", "3"}) {
    const RegistryPage result = Search({"", "", "Enaki", "", "", page});
    EXPECT_EQ(result.count, 25);
    EXPECT_EQ(result.pages, 3);
    const auto numbers = ReadRows(result.packet).Column("KLJ_ST");
    EXPECT_EQ(numbers.size(), page == "3" ? 5u : 10u);
    all.insert(all.end(), numbers.begin(), numbers.end());
  }
  // Sorting a copy and checking std::unique shows that no customer appears on two pages. The total
  // of 25 then shows that none was skipped.
  std::vector<std::string> sorted = all;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "a customer repeats";
  EXPECT_EQ(all.size(), 25u);
  // A page that is not a number falls back to the first page of ten rows.
  EXPECT_EQ(ReadRows(Search({"", "", "Enaki", "", "", "x"}).packet).size(),
            10u);  // not a number: first page
}

TEST_P(RegistrySearchTest, NamesAreTakenLiterally) {
  AddCompany("1", "O'Brien d.o.o.", "", "");
  AddCompany("2", "100% Bio d.o.o.", "", "");
  AddCompany("3", "1000 Bio d.o.o.", "", "");
  AddCompany("4", "A_B d.o.o.", "", "");
  AddCompany("5", "AXB d.o.o.", "", "");
  AddPerson("6", "Novak Janez", "", "");
  AddPerson("7", "Novakovič Jana", "", "");
  AddPerson("8", "Novak Marko", "", "");
  struct Case {
    std::string nzv, ime;
    std::vector<std::string> found;
  };
  // "100%" must not match "1000 Bio" as a wildcard, and "A_" must not match "AXB". The quoted OR
  // term finds nothing. Results are in name order: "Novak Janez" and "Novak Marko" sort before
  // "Novakovič Jana" because a space sorts before "o".
  const std::vector<Case> cases = {
      {"O'Brien", "", {"1"}},
      {"100%", "", {"2"}},
      {"A_", "", {"4"}},
      {"X' OR '1'='1", "", {}},
      {"", "Novak", {"6", "8", "7"}},
      {"Novak", "Jan", {"6", "7"}},  // surname, then a word beginning with the first name
      {"Novak", "Ma", {"8"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Numbers({"", c.ime, c.nzv}), c.found) << c.nzv << "/" << c.ime;
}

// Instantiates every test of this fixture once per database backend.
RADOD_ON_BOTH_BACKENDS(RegistrySearchTest);

}  // namespace
}  // namespace radod::domain::clients
