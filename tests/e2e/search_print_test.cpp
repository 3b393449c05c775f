// A branch clerk through the real server: finds a client in the registry copy, picks a
// security through the securities search and prints the buy-order form of a saved order, on
// the embedded database and on PostgreSQL.
#include <gtest/gtest.h>

#include "common/clock.h"
#include "security/password_hash.h"
#include "support/db_backends.h"
#include "support/server_instance.h"
#include "support/server_on_backend.h"
#include "support/soap_client.h"

namespace radod::test {
namespace {

using data::Value;
using data::db::Backend;

// Fixture that runs the real server on the backend given as the test parameter and seeds the rows
// a single clerk needs to log in, search clients, search securities and print an order. SetUp runs
// before each test, so every test starts from this same seed.
class SearchPrintE2E : public ServerOnBackendTest {
 protected:
  // The boot lines go to the base fixture before SetUp starts the server. They cap the connection
  // pool at three and switch on the debug log.
  SearchPrintE2E() : ServerOnBackendTest({"MAXCON=3", "DEBUGLOG=D"}) {}
  void SetUp() override {
    StartServer();
    // When StartServer has skipped the test, for example because no PostgreSQL test database is
    // configured, there is no database to seed, so SetUp stops here.
    if (IsSkipped()) return;
    // The password is stored hashed and its change date is today, with zero failed attempts. The
    // login below therefore neither reports an expired password nor meets a lock, as the session
    // tests show for these columns.
    Exec(
        "INSERT INTO USR (USR, SFOSB, SFBRK, SFORG, GSL, DANSPRGSL, GSLNAP, AKT, LIMSFDJV) "
        "VALUES ('ANA', 3, 7, 1, :G, :D, 0, 'D', 'N')",
        {{"G", security::HashPassword("Geslo.123", true)}, {"D", Clock::Today()}});
    // Right '063' is the one the branch login checks. A user without it is refused by the right's
    // name.
    Exec("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (101, 'ANA', '063')");
    Exec("INSERT INTO BRK (SFBRK, KRT, NZV) VALUES (7, 'AN', 'Ana Novak')");
    // The client record the search finds. Its tax number is stored with the 'SI' prefix, yet the
    // search reply below reports DVS as the eight digits alone.
    Exec(
        "INSERT INTO KOMITENT_PER (KLJ_ST, CLNT_ACTIV, XNAME, TAXNO, ID_NO) "
        "VALUES ('4711', 'ACTIV', 'Kovač Marija', 'SI12345678', '0101990505123')");
    // Person 101 links the client through KRTBNK '4711' and is also the SFOSB of net package 5
    // seeded below.
    Exec(
        "INSERT INTO OSB (SFOSB, NZV, IME, KRTBNK, AKT) VALUES (101, 'Kovač', 'Marija', '4711', "
        "'D')");
    Exec("INSERT INTO OSB (SFOSB, NZV) VALUES (3, 'Novak')");
    // Person 10 is the issuer of security 1. GetStocks reports its name as IZDAJATELJ.
    Exec("INSERT INTO OSB (SFOSB, NZV) VALUES (10, 'Krka d.d.')");
    Exec("INSERT INTO TRG (SFTRG, SFTRZ, SFDRZTRG, NZV) VALUES (1, 'B', 'S', 'Ljubljanska borza')");
    Exec(
        "INSERT INTO SFVP (SFVP, SFOSBIZD, KRT, NZV, NETPRIKAZ) VALUES (1, 10, 'KRKG', 'Krka', "
        "'D')");
    // A dated row joining security 1 to market 1. It is the only row in the seed that ties the
    // security to a market.
    Exec("INSERT INTO KTC (SFKTC, SFVP, SFTRG, DAN) VALUES (1, 1, 1, :D)",
         {{"D", DateTime::FromDate(2020, 1, 1)}});
    // Net package 5 belongs to the clerk and client 101. Both GetStocks and the print refer to it
    // by number.
    Exec(
        "INSERT INTO NETPAKET (IDNETPAKET, USR, STATUS, SFOSB, POGDMC, POGTT, IDPOG) "
        "VALUES (5, 'ANA', '0', 101, 'D', 'N', -1)");
  }

  // Calls a branch operation with whatever cookie_ holds. Before login it is empty, so the call
  // goes out without a session header.
  SoapReply Branch(const std::string& op,
                   const std::vector<std::pair<std::string, std::string>>& params) {
    return CallSoap(server_.Port(), kBranchNamespace, op, params, cookie_);
  }

  // Filled with "SID=<sid>" once the login in the test has succeeded.
  std::optional<std::string> cookie_;
};

// One ordered scenario. Login must come first, because every later branch call reuses its cookie.
TEST_P(SearchPrintE2E, AClerkFindsAClientPicksASecurityAndPrintsTheBuyOrder) {
  const SoapReply login =
      CallSoap(server_.Port(), kBranchNamespace, "Login",
               {{"AUsername", "ANA"}, {"APassword", "Geslo.123"}, {"ASID", ""}});
  ASSERT_EQ(login.status, 200) << login.FaultString();
  cookie_ = "SID=" + SidOfLoginPacket(login.Value("return"));

  // All eight search parameters are sent on every call, so only the three that vary are arguments.
  // APages is in-out: the reply returns the page count in it.
  auto clients = [&](const std::string& krtBnk, const std::string& nzv, const std::string& dvs) {
    return Branch("GetClients", {{"AKrtBnk", krtBnk},
                                 {"AIme", ""},
                                 {"ANzv", nzv},
                                 {"APriimek", ""},
                                 {"AMTS", ""},
                                 {"ADVS", dvs},
                                 {"APage", "1"},
                                 {"APages", "7"}});
  };
  // "Kov" is a two-letter-or-longer surname prefix, the minimum the search accepts. It matches
  // exactly one client, hence one page.
  const SoapReply found = clients("", "Kov", "");
  ASSERT_EQ(found.status, 200) << found.FaultString();
  EXPECT_NE(found.Value("return").find("KRTBNK=\"4711\""), std::string::npos) << found.body;
  EXPECT_NE(found.Value("return").find("DVS=\"12345678\""), std::string::npos);
  EXPECT_EQ(found.Value("APages"), "1");
  // A search by tax-number digits alone also finds the single client.
  EXPECT_EQ(clients("", "", "12345678").Value("APages"), "1");
  const SoapReply none = clients("999", "", "");
  EXPECT_EQ(none.Value("return"), "");
  EXPECT_EQ(none.Value("APages"), "7");  // kept when nothing is found
  // A one-letter surname prefix is refused with a fault rather than answered with an empty list.
  EXPECT_EQ(clients("", "K", "").FaultString(),
            "Pri iskanju po Priimku / Nazivu je potrebno vpisati vsaj dve črki.");

  // "KR" is a prefix of the short code 'KRKG'. ATransaction 'N' is the same order kind later
  // stored on the NETNRC row.
  const SoapReply stocks = Branch("GetStocks", {{"AKrt", "KR"},
                                                {"ANzv", ""},
                                                {"AIzdNzv", ""},
                                                {"ANetPaket", "5"},
                                                {"ATransaction", "N"},
                                                {"AFindWhat", ""}});
  ASSERT_EQ(stocks.status, 200) << stocks.FaultString();
  EXPECT_NE(stocks.Value("return").find("IZDAJATELJ=\"Krka d.d.\""), std::string::npos)
      << stocks.body;
  // Package 6 does not exist, so the search ends in the generic internal-error fault rather than
  // an empty result.
  EXPECT_EQ(Branch("GetStocks", {{"AKrt", "KR"}, {"ANetPaket", "6"}}).FaultString(),
            "INTERNAL ERROR !");

  // Order 9 in package 5 is what the print request names. It is added only now, so the searches
  // above run without any order row.
  Exec(
      "INSERT INTO NETNRC (IDNETNRC, IDNETPAKET, TRANSAKCIJA, STATUS, SFVP) VALUES (9, 5, 'N', "
      "'V', 1)");
  // A one-row request packet naming the form kind NAKUPPRODAJA and the order id 9. Its metadata
  // declares both fields as strings.
  const std::string request =
      "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
      "<FIELD attrname=\"PRINT\" fieldtype=\"string\" WIDTH=\"40\"/>"
      "<FIELD attrname=\"IDNETNRC\" fieldtype=\"string\" "
      "WIDTH=\"20\"/></FIELDS><PARAMS/></METADATA>"
      "<ROWDATA><ROW PRINT=\"NAKUPPRODAJA\" IDNETNRC=\"9\"/></ROWDATA></DATAPACKET>";
  const SoapReply print = Branch("GetPrintdata", {{"AXMLDPREQUEST", request}});
  ASSERT_EQ(print.status, 200) << print.FaultString();
  const std::string sections = print.Value("return");
  // at moves to each section it finds, and the next search starts from there. The loop therefore
  // checks both that all nine sections exist and that they come in this order.
  size_t at = 0;
  for (const std::string name :
       {"OSB", "SFVP", "USR", "BRK", "USROSB", "NETPOO", "POOSKB", "NETNRC", "RESPONSE"}) {
    const size_t next = sections.find("<BEGIN DATAPACKET=\"" + name + "\"/>", at);
    ASSERT_NE(next, std::string::npos) << name << " in " << sections;
    at = next;
  }
  // A successful print writes exactly one action-log entry of kind 'P' on table PRINT.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ACT WHERE SFACT = 'P' AND TBL = 'PRINT'").AsInt(), 1);
  // Replaces the 12-character word NAKUPPRODAJA with "X". The same order with an unknown form kind
  // is then refused with a fault instead of printed.
  EXPECT_EQ(Branch("GetPrintdata",
                   {{"AXMLDPREQUEST", request.substr(0, request.find("NAKUPPRODAJA")) + "X" +
                                          request.substr(request.find("NAKUPPRODAJA") + 12)}})
                .FaultString(),
            "Shrani podatke in ponovi tiskanje. ");
}

// Each test runs once per backend, and BackendName labels each run with its backend.
INSTANTIATE_TEST_SUITE_P(Backends, SearchPrintE2E,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testing::BackendName);

}  // namespace
}  // namespace radod::test
