// The print data and the delivery-address screen on both backends: every form with its
// sections in order, exactly one print entry per request and none for a refused one, the
// unknown form, forms waiting for the ex-ante costs or the profile, the cash account opened
// for an authorised person, the type-3 market flag, and the account-opening order kept
// unless a real contract replaces it.
#include "domain/print/print_data.h"

#include <gtest/gtest.h>

#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "domain/domain_fixture.h"
#include "domain/print/order_address.h"

namespace radod::domain::print {
namespace {

using testing::Day;
using testing::DomainDbTest;
using testing::ReadRows;
using testing::Section;
using testing::SectionNames;
using Names = std::vector<std::string>;

// Checks GatherPrintData, which turns a one-row request naming a form into a text of named
// sections, and GetOrderAddress, which answers the delivery-address screen and can remove the
// account-opening order. SetUp seeds user MARKO with a broker, client 101 with contract 50 and two
// accounts, two authorised persons, package 1 on account 61, six orders with different transaction
// codes, and the security and market rows that give a type-3 listing. Request builds the input
// dataset from name=value strings, Print runs the gathering as MARKO, and PrintEntries counts the
// ACT rows that successful prints add, so tests compare counts as they go.
class PrintDataTest : public DomainDbTest {
 protected:
  void SetUp() override {
    DomainDbTest::SetUp();
    // A skipped backend gets no seed rows.
    if (IsSkipped()) return;
    // MARKO's person 3 and broker 7 come back in the USROSB and BRK sections.
    Exec("INSERT INTO USR (USR, SFOSB, SFBRK, AKT) VALUES ('MARKO', 3, 7, 'D')");
    Exec("INSERT INTO BRK (SFBRK, KRT, NZV) VALUES (7, 'MN', 'Marko Novak')");
    Exec(
        "INSERT INTO OSB (SFOSB, NZV, IME, KRTBNK, AKT) VALUES (101, 'Stranka', 'Ena', '100', "
        "'D')");
    Exec("INSERT INTO OSB (SFOSB, NZV) VALUES (2, 'Prejemnik')");
    Exec("INSERT INTO OSB (SFOSB, NZV) VALUES (3, 'Novak')");
    Exec("INSERT INTO OSB (SFOSB, NZV) VALUES (4, 'Pooblaščenec')");
    Exec("INSERT INTO OSB (SFOSB, NZV) VALUES (5, 'Zastopnik')");
    // Contract 50's own account is 60; account 61 is the second one, which the package names as
    // its account.
    Exec("INSERT INTO POG (IDPOG, SFOSB, SFRCN) VALUES (50, 101, 60)");
    Exec("INSERT INTO RCN (SFRCN, IDPOG, RCN) VALUES (60, 50, 'SI56 0000 0000 0000 060')");
    Exec("INSERT INTO RCN (SFRCN, IDPOG, RCN) VALUES (61, 50, 'SI56 0000 0000 0000 061')");
    // One authorised person of kind P and one of kind Z feed the person sections.
    Exec(
        "INSERT INTO POO (IDPOO, IDPOG, SFOSB, NZV, SFSPO) VALUES (70, 50, 4, 'Pooblaščenec', "
        "'P')");
    Exec("INSERT INTO POO (IDPOO, IDPOG, SFOSB, NZV, SFSPO) VALUES (71, 50, 5, 'Zastopnik', 'Z')");
    // Package 1 ties client 101, contract 50 and account 61 together for the forms below.
    Exec(
        "INSERT INTO NETPAKET (IDNETPAKET, USR, STATUS, SFOSB, IDPOG, SFRCN) VALUES (1, 'MARKO', "
        "'0', 101, 50, 61)");
    Exec(
        "INSERT INTO NETRCN (IDNETRCN, IDNETPAKET, RCN) VALUES (80, 1, 'SI56 0000 0000 0000 080')");
    // Orders 10 to 15 each use one transaction code and are picked by IDNETNRC; order 11 names
    // person 2 as its second person and order 13 uses fund 3.
    Order(10, "N", 1);
    Order(11, "+", 0, 2);
    Order(12, "T", 1);
    Order(13, "I", 3);
    Order(14, "y", 0);
    Order(15, "R", 0);
    // Order 15 points at pending account 80 for the account-change form.
    Exec("UPDATE NETNRC SET IDNETRCN = 80 WHERE IDNETNRC = 15");
    Exec("INSERT INTO SFVP (SFVP, KRT, NZV, NETPRIKAZ) VALUES (1, 'KRKG', 'Krka', 'D')");
    Exec("INSERT INTO SFVP (SFVP, KRT, NZV, NETPRIKAZ) VALUES (3, 'SKLA', 'Sklad A', 'D')");
    // Fund 3 is held on contract 50, and security 1 is listed and valued on market 4, whose market
    // type '3' makes the buy form set SFVPNST.
    Exec("INSERT INTO POS (IDPOS, IDPOG, SFPOS, SFVP) VALUES (90, 50, 'S', 3)");
    Exec("INSERT INTO TRG (SFTRG, SFTRZ, SFDRZTRG, NZV) VALUES (4, '3', 'T', 'Trg tri')");
    Exec("INSERT INTO KTC (SFKTC, SFVP, SFTRG, DAN) VALUES (1, 1, 4, :D)",
         {{"D", Day(2020, 1, 1)}});
    Exec("INSERT INTO VPKRO (SFVP, DAN, SFTRGVRD) VALUES (1, :D, 4)", {{"D", Day(2020, 1, 1)}});
  }

  // Writes one order of package 1 with status 'V'; a zero security or second person is stored as
  // NULL, not 0.
  void Order(int id, const std::string& transaction, int sfVp, int sfOsb2 = 0) {
    Exec(
        "INSERT INTO NETNRC (IDNETNRC, IDNETPAKET, TRANSAKCIJA, STATUS, SFVP, SFOSB2) VALUES (:I, "
        "1, :T, 'V', :V, :O)",
        {{"I", id},
         {"T", transaction},
         {"V", sfVp ? data::Value(sfVp) : data::Value()},
         {"O", sfOsb2 ? data::Value(sfOsb2) : data::Value()}});
  }

  // Field names are the parts before '=', so "IdPog=" gives an empty IdPog field; it throws if the
  // packet does not load and leaves the cursor on the single row.
  static data::DataSet Request(const std::vector<std::string>& values) {
    std::vector<std::string> names;
    for (const std::string& value : values) names.push_back(value.substr(0, value.find('=')));
    data::DataSet request;
    if (!datapacket::LoadPacket(datapacket::AppendRow(names, {}, "", "", values), request))
      throw std::runtime_error("request");
    request.First();
    return request;
  }

  // Each call opens fresh database sources and prints as MARKO.
  std::string Print(const std::vector<std::string>& values, PrintSettings settings = {}) {
    DatabasePrintSources sources(*dm_);
    return GatherPrintData(*dm_, sources, Request(values), "MARKO", settings);
  }

  int64_t PrintEntries() {
    return Count("SELECT COUNT(*) FROM ACT WHERE SFACT = 'P' AND TBL = 'PRINT'");
  }
};

TEST_P(PrintDataTest, EveryFormGathersItsSectionsInOrderWithOnePrintEntry) {
  // The four person sections shared by the contract, buy, takeover and accession forms.
  const Names persons = {"NETPOO", "POOSKB", "POOZAST", "POO"};
  // Concatenates section lists in the given order.
  auto join = [](std::initializer_list<Names> parts) {
    Names all;
    for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  struct Case {
    std::vector<std::string> request;
    Names sections;
  };
  // An unknown card 999 gives no profile sections, while card 100 adds the question, answer and
  // calculation sections and a second RESPONSE.
  const std::vector<Case> cases = {
      {{"PRINT=POGODBA", "IdNetPaket=1"},
       join({{"NETPAKET", "OSB", "POG", "RCN", "USR", "BRK", "USROSB"},
             persons,
             {"RCNPOG", "NETRCNPOO", "RESPONSE"}})},
      {{"PRINT=POGODBANEMAT", "IdNetPaket=1"},
       join({{"NETPAKET", "OSB", "POG", "RCN", "USR", "BRK", "USROSB"},
             persons,
             {"RCNPOG", "NETRCNPOO", "RESPONSE"}})},
      {{"PRINT=NAKUPPRODAJA", "IDNETNRC=10"},
       join({{"OSB", "POG", "RCN", "SFVP", "USR", "BRK", "USROSB"},
             persons,
             {"NETNRC", "RESPONSE"}})},
      {{"PRINT=PREVZEM", "IDNETNRC=12"},
       join({{"OSB", "POG", "RCN", "SFVP", "USR", "BRK", "USROSB"},
             persons,
             {"NETNRC", "RESPONSE"}})},
      {{"PRINT=PRISTOPNAIZJAVA", "IDNETNRC=13"},
       join({{"NETPAKET", "OSB", "POG", "POS", "RCN", "SFVP", "USR", "BRK", "USROSB"},
             persons,
             {"NETNRC", "RESPONSE"}})},
      {{"PRINT=PRENOS", "IDNETNRC=11"},
       {"OSB", "OSB2", "POG", "RCN", "USR", "BRK", "USROSB", "NETNRC", "RESPONSE"}},
      {{"PRINT=ZASTAVA", "IDNETNRC=14"},
       {"OSB", "POG", "USR", "BRK", "USROSB", "NETNRC", "RESPONSE"}},
      {{"PRINT=DEFRCN", "IDNETNRC=15"},
       {"OSB", "POG", "RCN", "USR", "BRK", "USROSB", "NETNRC", "RESPONSE"}},
      {{"PRINT=THIRDRIGHT", "IdNetPT=5"}, {"THIRDRIGHT", "RESPONSE"}},
      {{"PRINT=PROFIL_IZJ_NEPOSRED", "KrtBnk=100"},
       {"USR", "BRK", "OSB", "USR", "BRK", "USROSB", "RESPONSE"}},
      {{"PRINT=PROFIL", "KrtBnk=999"}, {"USR", "BRK", "OSB", "USR", "BRK", "USROSB", "RESPONSE"}},
      {{"PRINT=PROFIL", "KrtBnk=100"},
       {"USR", "BRK", "OSB", "USR", "BRK", "USROSB", "PROFIL_VPR", "PROFIL_ODG", "PROFIL_CALC",
        "RESPONSE", "RESPONSE"}},
  };
  // Running count of prints: each case must add exactly one ACT entry.
  int64_t entries = 0;
  for (const Case& c : cases) {
    std::string text;
    // The second settings field comes back as SFPOGHRAMBA in the final section of every form.
    EXPECT_EQ(Failure([&] { text = Print(c.request, {false, "H"}); }), "none") << c.request[0];
    EXPECT_EQ(SectionNames(text), c.sections) << c.request[0];
    EXPECT_EQ(PrintEntries(), ++entries) << c.request[0];
    EXPECT_EQ(ReadRows(testing::Sections(text).back().second)[0].at("SFPOGHRAMBA"), "H");
  }
  // Default settings again; this print and the ones below each add a print entry of their own.
  const std::string buy = Print({"PRINT=NAKUPPRODAJA", "IDNETNRC=10"});
  EXPECT_EQ(ReadRows(Section(buy, "SFVP"))[0].at("SFVPNST"),
            "D");                                                 // listed only on a type-3 market
  // The buy form shows the package's account 61, not contract 50's account 60.
  EXPECT_EQ(ReadRows(Section(buy, "RCN"))[0].at("SFRCN"), "61");  // the package's account
  EXPECT_EQ(ReadRows(Section(buy, "USROSB"))[0].at("SFOSB"), "3");
  const std::string contract = Print({"PRINT=POGODBA", "IdNetPaket=1"});
  // The contract form still lists the contract's own account 60 in RCNPOG, and its POOSKB section
  // lists 71 before 70.
  EXPECT_EQ(ReadRows(Section(contract, "RCNPOG"))[0].at("SFRCN"), "60");
  EXPECT_EQ(ReadRows(Section(contract, "POOSKB")).Column("IDPOO"),
            (std::vector<std::string>{"71", "70"}));
  // The transfer form's OSB2 section is order 11's second person.
  EXPECT_EQ(ReadRows(Section(Print({"PRINT=PRENOS", "IDNETNRC=11"}), "OSB2"))[0].at("SFOSB"), "2");
}

TEST_P(PrintDataTest, RefusedFormsWriteNoPrintEntry) {
  struct Case {
    std::vector<std::string> request;
    bool exAnte;
    std::string failure;
  };
  // An unknown form and an empty IdNetPT ask to save and print again, a missing package or order
  // is an internal error, and a buy with ex-ante costs required fails with its own code.
  const std::vector<Case> cases = {
      {{"PRINT=NEZNAN", "IdNetPaket=1"},
       false,
       "ecRequestSaveData: Shrani podatke in ponovi tiskanje. "},
      {{"PRINT=THIRDRIGHT", "IdNetPT="},
       false,
       "ecRequestSaveData: Shrani podatke in ponovi tiskanje. "},
      {{"PRINT=POGODBA", "IdNetPaket=2"}, false, "ecInternalError: INTERNAL ERROR !"},
      {{"PRINT=NAKUPPRODAJA", "IDNETNRC=99"}, false, "ecInternalError: INTERNAL ERROR !"},
      {{"PRINT=NAKUPPRODAJA", "IDNETNRC=10"}, true, "ecExAnteNotAvailable"},
  };
  for (const Case& c : cases) {
    const std::string failure = Failure([&] { Print(c.request, {c.exAnte, ""}); });
    // Only the start of each failure text is compared.
    EXPECT_EQ(failure.substr(0, c.failure.size()), c.failure) << c.request[0];
  }
  // None of the refused calls logged a print.
  EXPECT_EQ(PrintEntries(), 0);
  EXPECT_EQ(Failure([&] {
              Print({"PRINT=POGODBA", "IdNetPaket=1"}, {true, ""});
            }),
            "none");  // no costs on it
}

TEST_P(PrintDataTest, AContractDoesNotPrintTheAccountOpenedForAnAuthorisedPerson) {
  // Account 61 is now also recorded as opened for an authorised person through RCNPOO 'D'.
  Exec("INSERT INTO NETRCN (IDNETRCN, IDNETPAKET, SFRCN, RCNPOO) VALUES (81, 1, 61, 'D')");
  // The contract form drops its RCN section, while the buy form keeps the account.
  EXPECT_EQ(Section(Print({"PRINT=POGODBA", "IdNetPaket=1"}), "RCN"), "(missing)");
  EXPECT_NE(Section(Print({"PRINT=NAKUPPRODAJA", "IDNETNRC=10"}), "RCN"), "(missing)");
}

TEST_P(PrintDataTest, TheAccountOpeningIsRemovedOnlyForARealContract) {
  // The package now has no real contract (-1) and gets account-opening order 20, and contract 51
  // supplies an address text.
  Exec("UPDATE NETPAKET SET IDPOG = -1 WHERE IDNETPAKET = 1");
  Order(20, "O", 0);
  Exec("INSERT INTO POG (IDPOG, SFOSB, TXTNSL) VALUES (51, 101, 'Glavna 1\n1000 Ljubljana')");
  struct Case {
    std::vector<std::string> request;
    std::string user;
    std::string mode;
    Names sections;
    bool openingLeft;
  };
  // The cases share the rows and run in order: only the last one, MARKO editing with the real
  // contract 50, deletes order 20, so moving it earlier would break the openingLeft checks of the
  // cases after it.
  const std::vector<Case> cases = {
      {{"IdNetPaket=1", "IdPog=51"}, "MARKO", "EDIT", {"POG"}, true},  // the contract's address
      {{"IdNetPaket=1"}, "MARKO", "EDIT", {"NETPAKET", "NETNRC"}, true},
      {{"IdNetPaket=1", "IdPog="}, "MARKO", "EDIT", {"NETPAKET", "NETNRC"}, true},
      {{"IdNetPaket=1", "IdPog=-1"}, "MARKO", "EDIT", {"NETPAKET", "NETNRC"}, true},
      {{"IdNetPaket=1", "IdPog=50"}, "ANA", "BROWSE", {"NETPAKET", "NETNRC"}, true},
      {{"IdNetPaket=1", "IdPog=50"}, "MARKO", "EDIT", {"NETPAKET"}, false},
  };
  for (const Case& c : cases) {
    DatabasePrintSources sources(*dm_);
    DatabasePackageOrders orders(*dm_);
    datapacket::MultiPartResponse response;
    // The mode is EDIT for the package's own user and BROWSE for another user.
    EXPECT_EQ(GetOrderAddress(*dm_, sources, orders, Request(c.request), c.user, response), c.mode);
    EXPECT_EQ(SectionNames(response.Text()), c.sections) << c.request.back() << " " << c.user;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM NETNRC WHERE IDNETNRC = 20"), c.openingLeft ? 1 : 0)
        << c.request.back();
  }
  // The removal is logged once, with ID holding the order id as text.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ACT WHERE TBL = 'NETNRC' AND SFACT = '-' AND ID = '20'"),
            1);
  // After the removal, the package's order count and description cover the six remaining orders 10
  // to 15, in id order.
  EXPECT_EQ(Count("SELECT SUMNRC FROM NETPAKET WHERE IDNETPAKET = 1"), 6);
  data::db::Query opis(dm_->dbKiv(), "SELECT OPIS FROM NETPAKET WHERE IDNETPAKET = 1");
  opis.Open();
  opis.Next();
  EXPECT_EQ(opis.Get(size_t{0}).AsString(),
            "Nakup VP,Prenos VP,Prevzem VP,Pristopna izjava,Zastava VP,Sprememba denarnega računa");

  datapacket::MultiPartResponse response;
  DatabasePrintSources sources(*dm_);
  DatabasePackageOrders orders(*dm_);
  // An unknown package is an internal error.
  EXPECT_EQ(Failure([&] {
              GetOrderAddress(*dm_, sources, orders, Request({"IdNetPaket=9"}), "MARKO", response);
            }),
            "ecInternalError: INTERNAL ERROR !");
}

RADOD_ON_BOTH_BACKENDS(PrintDataTest);

}  // namespace
}  // namespace radod::domain::print
