// Client screens through the real server: the branch clerk's detail screen read, saved and
// read back, the head office's client of a package, and bad requests that change nothing; on
// the embedded database and on PostgreSQL.
#include <gtest/gtest.h>

#include "common/clock.h"
#include "datapacket/packet_builder.h"
#include "security/password_hash.h"
#include "support/db_backends.h"
#include "support/server_instance.h"
#include "support/soap_client.h"

namespace radod::test {
namespace {

using data::Value;
using data::db::Backend;

// This is the fault text the server gives for every request it cannot read or resolve.
constexpr const char* kInternalError = "INTERNAL ERROR !";

// Builds a one-row request packet from "Name=value" texts. Each field name is the text before the
// first '=', so "SfOsb=10" gives the name SfOsb, and a text without '=' is used whole as its name.
std::string Request(const datapacket::StringList& values) {
  datapacket::StringList names;
  for (const std::string& v : values) names.push_back(v.substr(0, v.find('=')));
  return datapacket::AppendRow(names, {}, "", "", values);
}

// Names of the sections of a multi-part response, in order.
std::vector<std::string> Sections(const std::string& response) {
  std::vector<std::string> names;
  // Every section starts with this marker, and its name runs up to the next double quote.
  const std::string marker = "<BEGIN DATAPACKET=\"";
  for (size_t pos = response.find(marker); pos != std::string::npos;
       pos = response.find(marker, pos + 1)) {
    const size_t start = pos + marker.size();
    names.push_back(response.substr(start, response.find('"', start) - start));
  }
  return names;
}

// Each test gets a fresh server on one backend. On PostgreSQL it also gets a fresh database, and
// on SQLite the test opens the server's own kiv.db file.
class ClientsE2E : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    // PostgreSQL runs are skipped when no test connection string is configured.
    if (GetParam() == Backend::PostgreSQL) {
      if (testing::TestPgConnectionString().empty()) GTEST_SKIP() << "RADOD_TEST_PG is not set";
      database_ = std::make_unique<testing::FreshDatabase>(Backend::PostgreSQL);
      server_.UseDatabase(database_->Alias(), database_->User());
    }
    // The server is started before the test connection opens, since on SQLite the database file
    // lies in the server's folder.
    server_.Start({{"RADOD_ADMIN_PASSWORD", "Admin.Start1"}});
    if (database_)
      db_ = database_->Connect();
    else
      db_ = data::db::Connection::Open(
          {"KIV", Backend::SQLite, (server_.Folder() / "kiv.db").string(), "SQLITE"}, "radod",
          "radod");
    // Two branch users share right 063, and HeadOfficeSid logs in with the user who has right 061.
    AddUser("ANA", "Geslo.123", "063");
    AddUser("EVA", "Geslo.789", "063");
    AddUser("BOR", "Geslo.456", "061");
    // Client 10 has POKLIC 'Pek' and package 500, whose USRPRJ is the head office user. Contract
    // 100 has SFRCN 5 and KRT 'OLD', the values the tests check for change. The OSBNAM row 'B' is
    // never offered on the screen.
    for (const char* sql :
         {"INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, SFDRZ, AKT, POKLIC, SFOSD, KRTBNK) "
          "VALUES (10, 'Novak', 'Ana', 'F', 'S', 'D', 'Pek', '''', '100001')",
          "INSERT INTO SIF (SSF, SIF, NZV) VALUES ('SOS', 'F', 'Fizična oseba')",
          "INSERT INTO SIF (SSF, SIF, NZV) VALUES ('SOS', 'P', 'Pravna oseba')",
          "INSERT INTO SIF (SSF, SIF, NZV) VALUES ('OSBNAM', 'A', 'Varčevanje')",
          "INSERT INTO SIF (SSF, SIF, NZV) VALUES ('OSBNAM', 'B', 'Skrito')",
          "INSERT INTO SIF (SSF, SIF, NZV) VALUES ('PRO', 'N', 'Neprofesionalna')",
          "INSERT INTO DRZ (SFDRZ, NZV, AKT) VALUES ('S', 'Slovenija', 'D')",
          "INSERT INTO SFSOS (SFSOS, NZV) VALUES ('F', 'Fizična oseba')",
          "INSERT INTO SEKTORIZACIJA (SEKTORIZACIJA, NZV) VALUES ('S.14', 'Gospodinjstva')",
          "INSERT INTO SEKTORSOS (SEKTORIZACIJA, SFSOS, DMCDRZ) VALUES ('S.14', 'F', 'D')",
          "INSERT INTO NETPAKET (IDNETPAKET, USR, USRPRJ, STATUS, SFOSB) VALUES (500, 'ANA', "
          "'BOR', 'V', 10)",
          "INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT, SFRCN) VALUES (100, 10, 'N', 'OLD', 5)"})
      db_->Execute(sql);
  }

  // The password date is today and GSLNAP is 0. Right ids count up from 101, one per user.
  void AddUser(const std::string& name, const std::string& password, const std::string& right) {
    db_->Execute(
        "INSERT INTO USR (USR, SFOSB, SFORG, GSL, DANSPRGSL, GSLNAP, AKT, LIMSFDJV) "
        "VALUES (:U, 1, 1, :G, :D, 0, 'D', 'N')",
        {{"U", name}, {"G", security::HashPassword(password, true)}, {"D", Clock::Today()}});
    db_->Execute("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (:I, :U, :R)",
                 {{"I", ++rightId_}, {"U", name}, {"R", right}});
  }
  // Returns the first column of the first row, or an empty Value when the query finds no row.
  Value Scalar(const std::string& sql) {
    data::db::Query q(*db_, sql);
    q.Open();
    return q.Next() ? q.Get(size_t{0}) : Value();
  }
  // Logs in to the branch service and returns the cookie "SID=" followed by the session id from
  // the login packet.
  std::string BranchSid(const std::string& user = "ANA",
                        const std::string& password = "Geslo.123") {
    const SoapReply r = CallSoap(server_.Port(), kBranchNamespace, "Login",
                                 {{"AUsername", user}, {"APassword", password}, {"ASID", ""}});
    EXPECT_EQ(r.status, 200) << r.FaultString();
    return "SID=" + SidOfLoginPacket(r.Value("return"));
  }
  // The head office login takes no ASID argument, unlike the branch login.
  std::string HeadOfficeSid() {
    const SoapReply r = CallSoap(server_.Port(), kHeadOfficeNamespace, "Login",
                                 {{"AUsername", "BOR"}, {"APassword", "Geslo.456"}});
    EXPECT_EQ(r.status, 200) << r.FaultString();
    return "SID=" + SidOfLoginPacket(r.Value("return"));
  }
  // Sends the request packet as AXMLDPREQUEST together with an empty AXMLMPDPRESPONSE. The tests
  // read the screen back from that field of the reply.
  SoapReply Branch(const std::string& op, const std::string& request, const std::string& cookie) {
    return CallSoap(server_.Port(), kBranchNamespace, op,
                    {{"AXMLDPREQUEST", request}, {"AXMLMPDPRESPONSE", ""}}, cookie);
  }
  SoapReply HeadOffice(const std::string& op, const std::string& request,
                       const std::string& cookie) {
    return CallSoap(server_.Port(), kHeadOfficeNamespace, op,
                    {{"AXMLDPREQUEST", request}, {"AXMLMPDPRESPONSE", ""}}, cookie);
  }

  // MAXCON=3 is passed to the server instance at construction, before Start.
  ServerInstance server_{{"MAXCON=3"}};
  std::unique_ptr<testing::FreshDatabase> database_;
  std::unique_ptr<data::db::Connection> db_;
  int rightId_ = 100;
};

TEST_P(ClientsE2E, BranchClerkReadsChangesAndReadsBackAClient) {
  const std::string sid = BranchSid();
  // The clerk reads client 10's detail screen, saves it, and reads it back.
  const SoapReply first = Branch("GetOsbDetail", Request({"SfOsb=10"}), sid);
  ASSERT_EQ(first.status, 200) << first.FaultString();
  const std::string screen = first.Value("AXMLMPDPRESPONSE");
  // The sections must come in exactly this order.
  EXPECT_EQ(Sections(screen), (std::vector<std::string>{
                                  "OSB", "Sektorizacija", "SIFPROF", "SIFPRIM", "SIFMIFIR", "DRZ",
                                  "DJVSTR", "OSBIZK", "OSBNAM", "OSBRAZ", "SIFOSD", "KatOsb"}));
  EXPECT_NE(screen.find("POKLIC=\"Pek\""), std::string::npos);
  EXPECT_NE(screen.find("SfSosLKP=\"Fizična oseba\""), std::string::npos) << screen;
  EXPECT_NE(screen.find("Gospodinjstva"), std::string::npos);
  EXPECT_NE(screen.find("Varčevanje"), std::string::npos);
  EXPECT_EQ(screen.find("Skrito"), std::string::npos);          // OSBNAM never offers "B"
  // Before any save the client has no category row, and the screen offers the default category 0.
  EXPECT_NE(screen.find("KatosbId=\"0\""), std::string::npos);  // the default category

  // The save writes the job, phone and category fields. After it, the screen no longer shows the
  // default category and returns SfPro and SfPri together.
  const SoapReply saved =
      Branch("SaveOsbDetail",
             Request({"SfOsb=10", "Poklic=Mizar", "Tel=01 234", "SfPri=A", "SfPro=N"}), sid);
  ASSERT_EQ(saved.status, 200) << saved.FaultString();
  const std::string again =
      Branch("GetOsbDetail", Request({"SfOsb=10"}), sid).Value("AXMLMPDPRESPONSE");
  EXPECT_NE(again.find("POKLIC=\"Mizar\""), std::string::npos);
  EXPECT_NE(again.find("TEL=\"01 234\""), std::string::npos);
  EXPECT_EQ(again.find("KatosbId=\"0\""), std::string::npos) << again;
  EXPECT_NE(again.find("SfPro=\"N\" SfPri=\"A\""), std::string::npos) << again;

  // A category that cannot be saved (no SfPri) leaves the client as it was.
  db_->Execute("DELETE FROM KATOSB");
  const SoapReply refused =
      Branch("SaveOsbDetail", Request({"SfOsb=10", "Poklic=Zidar", "SfPro=N"}), sid);
  EXPECT_EQ(refused.FaultString(), "Field 'SfPri' not found");
  EXPECT_EQ(Scalar("SELECT POKLIC FROM OSB WHERE SFOSB = 10"), Value("Mizar"));

  // The one contract change of the branch: SfRcn, IdPoo, TxtNsl and nothing else.
  ASSERT_EQ(Branch("SavePogDetail", Request({"IdPog=100", "SfRcn=1000", "Krt=NEW"}), sid).status,
            200);
  EXPECT_EQ(Scalar("SELECT SFRCN FROM POG WHERE IDPOG = 100").AsInt(), 1000);
  EXPECT_EQ(Scalar("SELECT KRT FROM POG WHERE IDPOG = 100"), Value("OLD"));
}

TEST_P(ClientsE2E, ClientScreenOfAPackageIsEditableOnlyForItsOwner) {
  // Branch office: the package's clerk may edit, another clerk only browses.
  const SoapReply owner = Branch("GetOsbSif", Request({"SfOsb=10", "IdNetPaket=500"}), BranchSid());
  ASSERT_EQ(owner.status, 200) << owner.FaultString();
  EXPECT_EQ(owner.Value("return"), "EDIT");
  EXPECT_EQ(Sections(owner.Value("AXMLMPDPRESPONSE")),
            (std::vector<std::string>{"OSB", "SIFSOS", "SIFKDL", "SIFBON"}));
  // A clerk with the same right who is not the package's user gets BROWSE and no sections, even
  // with an empty SfOsb.
  const SoapReply other =
      Branch("GetOsbSif", Request({"SfOsb=", "IdNetPaket=500"}), BranchSid("EVA", "Geslo.789"));
  EXPECT_EQ(other.Value("return"), "BROWSE");
  EXPECT_TRUE(Sections(other.Value("AXMLMPDPRESPONSE")).empty());

  // Head office: the clerk who took the package into processing; the package's client.
  const std::string head = HeadOfficeSid();
  const SoapReply ho = HeadOffice("GetOsbSif", Request({"SfOsb=", "IdNetPaket=500"}), head);
  ASSERT_EQ(ho.status, 200) << ho.FaultString();
  EXPECT_EQ(ho.Value("return"), "EDIT");
  EXPECT_NE(ho.Value("AXMLMPDPRESPONSE").find("SFOSB=\"10\""), std::string::npos);
  db_->Execute("UPDATE NETPAKET SET STATUS = 'Z' WHERE IDNETPAKET = 500");
  EXPECT_EQ(HeadOffice("GetOsbSif", Request({"SfOsb=10", "IdNetPaket=500"}), head).Value("return"),
            "BROWSE");

  // The head office saves the package's client when the request names none.
  const SoapReply saved = HeadOffice(
      "SaveOsbSif", Request({"SfOsb=", "SfSos=P", "SfBon=", "SfKdl=K", "IdNetPaket=500"}), head);
  ASSERT_EQ(saved.status, 200) << saved.FaultString();
  EXPECT_EQ(Scalar("SELECT SFSOS FROM OSB WHERE SFOSB = 10"), Value("P"));
  EXPECT_EQ(Scalar("SELECT SFKDL FROM OSB WHERE SFOSB = 10"), Value("K"));
  ASSERT_EQ(Branch("SaveOsbSif", Request({"SfOsb=10", "SfSos=F"}), BranchSid()).status, 200);
  EXPECT_EQ(Scalar("SELECT SFSOS FROM OSB WHERE SFOSB = 10"), Value("F"));
}

TEST_P(ClientsE2E, BadRequestsGetAClearFaultAndChangeNothing) {
  const std::string sid = BranchSid();
  const std::string head = HeadOfficeSid();
  // Audit rows are counted first, so that the check at the end proves the failed calls wrote none.
  const Value before = Scalar("SELECT COUNT(*) FROM ACT WHERE TBL IN ('OSB', 'POG', 'KATOSB')");
  struct Case {
    bool headOffice;
    const char* op;
    std::string request;
    std::string fault;
  };
  // Unreadable packets, unknown or quoted ids, a LEI that is not 20 characters, package 0 and an
  // unknown package each fail with the given fault text.
  const Case cases[] = {
      {false, "GetOsbDetail", "not a packet", kInternalError},
      {false, "SaveOsbDetail", "<DATAPACKET", kInternalError},
      {false, "GetOsbSif", "x", kInternalError},
      {false, "SaveOsbSif", "x", kInternalError},
      {false, "SavePogDetail", "x", kInternalError},
      {true, "GetOsbSif", "x", kInternalError},
      {true, "SaveOsbSif", "x", kInternalError},
      {false, "GetOsbDetail", Request({"SfOsb=999"}), "Ne najdem komitenta !"},
      {false, "GetOsbDetail", Request({"SfOsb=10 OR 1=1"}), "Ne najdem komitenta !"},
      {false, "SaveOsbDetail", Request({"SfOsb=999", "Poklic=x"}), kInternalError},
      {false, "SaveOsbDetail", Request({"SfOsb=10' OR '1'='1", "Poklic=x"}),
       "'10' OR '1'='1' is not a valid integer value"},
      {false, "SaveOsbDetail", Request({"SfOsb=10", "Poklic=x", "LEI=1234"}),
       "Dolžina LEI kode mora biti 20 znakov."},
      {false, "GetOsbSif", Request({"SfOsb=10", "IdNetPaket=500 OR 1=1"}), kInternalError},
      {false, "GetOsbSif", Request({"SfOsb=10", "IdNetPaket=999"}), kInternalError},
      {true, "SaveOsbSif", Request({"SfOsb=", "SfSos=P", "IdNetPaket=0"}), kInternalError},
      {false, "SavePogDetail", Request({"IdPog=100; DELETE FROM POG", "SfRcn=1"}), kInternalError},
  };
  // Each case must fail with HTTP 500 and exactly its fault text.
  for (const Case& c : cases) {
    const SoapReply r =
        c.headOffice ? HeadOffice(c.op, c.request, head) : Branch(c.op, c.request, sid);
    EXPECT_EQ(r.status, 500) << c.op << " " << c.request;
    EXPECT_EQ(r.FaultString(), c.fault) << c.op << " " << c.request;
  }
  // Client 10, contract 100, the categories and the audit rows are all as the setup left them.
  EXPECT_EQ(Scalar("SELECT POKLIC FROM OSB WHERE SFOSB = 10"), Value("Pek"));
  EXPECT_EQ(Scalar("SELECT SFRCN FROM POG WHERE IDPOG = 100").AsInt(), 5);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KATOSB").AsInt(), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ACT WHERE TBL IN ('OSB', 'POG', 'KATOSB')"), before);
  // Without a session nothing is read or saved.
  EXPECT_EQ(Branch("SaveOsbDetail", Request({"SfOsb=10", "Poklic=x"}), "SID=0").FaultString(),
            "Potrebna je ponovna prijava !");
  EXPECT_EQ(Scalar("SELECT POKLIC FROM OSB WHERE SFOSB = 10"), Value("Pek"));
}

// Runs the suite on SQLite and on PostgreSQL, and names each instance after its backend.
INSTANTIATE_TEST_SUITE_P(Backends, ClientsE2E,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testing::BackendName);

}  // namespace
}  // namespace radod::test
