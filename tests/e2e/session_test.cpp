// Sessions, users, rights and the small branch operations through the real server, on the
// embedded database and on PostgreSQL.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/clock.h"
#include "security/password_hash.h"
#include "security/session_id.h"
#include "support/db_backends.h"
#include "support/server_instance.h"
#include "support/soap_client.h"

namespace radod::test {
namespace {

using data::Value;
using data::db::Backend;

// The fault text returned whenever a call's session is missing, unknown, ended by logout or timed
// out, as the tests below check.
constexpr const char* kExpired = "Potrebna je ponovna prijava !";

// Each test gets its own started server and its own direct connection to the server's database. On
// PostgreSQL that is a fresh database; on SQLite it is the file in the server folder.
class SessionE2E : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    // PostgreSQL runs need a configured connection string. Without one the test is skipped before
    // any server is started.
    if (GetParam() == Backend::PostgreSQL) {
      if (testing::TestPgConnectionString().empty()) GTEST_SKIP() << "RADOD_TEST_PG is not set";
      database_ = std::make_unique<testing::FreshDatabase>(Backend::PostgreSQL);
      server_.UseDatabase(database_->Alias(), database_->User());
    }
    // The server starts with an admin password in its environment. The test users are then added
    // directly through SQL.
    server_.Start({{"RADOD_ADMIN_PASSWORD", "Admin.Start1"}});
    // The fixture's connection is opened only after Start, on the same database the running server
    // uses.
    if (database_) {
      db_ = database_->Connect();
    } else {
      db_ = data::db::Connection::Open({"KIV", Backend::SQLite, (server_.Folder() / "kiv.db").string(), "SQLITE"},
                                       "radod", "radod");
    }
    // A branch clerk with the branch right and a head-office clerk with the head-office right.
    AddUser("ANA", "Geslo.123", "063");
    // Both seeded users get a right. The group test below adds a third user who has none.
    AddUser("BOR", "Geslo.456", "061");
  }

  // Called while server_ is being constructed, so it must not touch members declared after
  // server_. MAXCON=3 is the pool size the concurrency test counts on.
  std::vector<std::string> BootLines() { return {"MAXCON=3", "DEBUGLOG=D", "DEBUGLOGC=D"}; }

  // Inserts an active user whose password date is today and whose failed-attempt count is zero. An
  // empty right inserts no RGT row.
  void AddUser(const std::string& name, const std::string& password, const std::string& right) {
    Exec("INSERT INTO USR (USR, SFOSB, SFORG, GSL, DANSPRGSL, GSLNAP, AKT, LIMSFDJV) "
         "VALUES (:U, 1, 1, :G, :D, 0, 'D', 'N')",
         {{"U", name}, {"G", security::HashPassword(password, true)}, {"D", Clock::Today()}});
    // Right ids count up from 101 within each fixture, so users added in one test never share an
    // id.
    if (!right.empty())
      Exec("INSERT INTO RGT (IDRGT, USR, SFRGT) VALUES (:I, :U, :R)", {{"I", ++rightId_}, {"U", name}, {"R", right}});
  }
  // Returns the count the driver reports for the statement.
  int64_t Exec(const std::string& sql, data::db::ParamList params = {}) { return db_->Execute(sql, params); }
  // Returns the first column of the first row. It gives an empty Value when the query yields no
  // row, so a missing row compares unequal to any count.
  Value Scalar(const std::string& sql, data::db::ParamList params = {}) {
    data::db::Query q(*db_, sql);
    q.Set(params);
    q.Open();
    return q.Next() ? q.Get(size_t{0}) : Value();
  }

  // The cookie is optional, so tests can call with no session, with a real one, or with a forged
  // one.
  SoapReply Branch(const std::string& op, const std::vector<std::pair<std::string, std::string>>& params = {},
                   std::optional<std::string> cookie = std::nullopt) {
    return CallSoap(server_.Port(), kBranchNamespace, op, params, std::move(cookie));
  }
  SoapReply HeadOffice(const std::string& op, const std::vector<std::pair<std::string, std::string>>& params = {},
                       std::optional<std::string> cookie = std::nullopt) {
    return CallSoap(server_.Port(), kHeadOfficeNamespace, op, params, std::move(cookie));
  }
  // An empty ASID asks the server for a new session.
  SoapReply BranchLogin(const std::string& user, const std::string& password) {
    return Branch("Login", {{"AUsername", user}, {"APassword", password}, {"ASID", ""}});
  }
  // Logs in and extracts the 32-character SID from the reply packet. A failed login records a test
  // failure but still returns whatever SidOfLoginPacket makes of the reply.
  std::string LoginSid(const std::string& user = "ANA", const std::string& password = "Geslo.123") {
    const SoapReply r = BranchLogin(user, password);
    EXPECT_EQ(r.status, 200) << r.FaultString();
    return SidOfLoginPacket(r.Value("return"));
  }

  // Declared before database_, so it is built first. SetUp later points it at a fresh database
  // before starting it.
  ServerInstance server_{BootLines()};
  std::unique_ptr<testing::FreshDatabase> database_;
  std::unique_ptr<data::db::Connection> db_;
  // Starts at 100, so the first right inserted gets id 101.
  int rightId_ = 100;
};

// One whole session life cycle on both interfaces, ending with the action-log rows and day-log
// lines those calls leave behind.
TEST_P(SessionE2E, BothServicesLogInAndTheSessionCarriesLaterCalls) {
  const SoapReply branch = BranchLogin("ana", "Geslo.123");  // user names ignore letter case
  ASSERT_EQ(branch.status, 200) << branch.FaultString();
  const std::string packet = branch.Value("return");
  const std::string sid = SidOfLoginPacket(packet);
  // The SID handed to clients is always 32 characters long.
  EXPECT_EQ(sid.size(), 32u);
  // The reply echoes the user name as typed, "ana", while the SES row below stores the canonical
  // 'ANA'.
  EXPECT_NE(packet.find("<ROW  SID=\"" + sid + "\" USR=\"ana\" STDNI=\"0\" RCN4443=\"0\" OsbDokStDni=\"0\" XetraT7_80=\"0\"/>"),
            std::string::npos)
      << packet;
  // SES is keyed by StoredSessionKey(sid), not by the SID itself, so every lookup here applies the
  // same transform.
  EXPECT_EQ(Scalar("SELECT USR FROM SES WHERE SID = :S", {{"S", security::StoredSessionKey(sid)}}),
            Value("ANA"));
  // A branch login records 'P' as the session's application code.
  EXPECT_EQ(
      Scalar("SELECT SFAPP FROM SES WHERE SID = :S", {{"S", security::StoredSessionKey(sid)}}),
      Value("P"));

  // The cookie may carry other lines, and the name SID in any letter case.
  EXPECT_EQ(Branch("GetNoviObrasci", {}, "X=1\r\nsid=" + sid).Value("return"), "false");
  // A call without a cookie and a call with an unknown SID get the same fault.
  EXPECT_EQ(Branch("GetNoviObrasci", {}).FaultString(), kExpired);
  EXPECT_EQ(Branch("GetNoviObrasci", {}, "SID=" + std::string(32, '0')).FaultString(), kExpired);

  // The head-office login takes only a user name and a password; no ASID is sent.
  const SoapReply head = HeadOffice("Login", {{"AUsername", "BOR"}, {"APassword", "Geslo.456"}});
  ASSERT_EQ(head.status, 200) << head.FaultString();
  const std::string headSid = SidOfLoginPacket(head.Value("return"));
  // The head-office reply row carries only SID and USR.
  EXPECT_NE(head.Value("return").find("<ROW  SID=\"" + headSid + "\" USR=\"BOR\"/>"), std::string::npos);
  // The header is accepted on the head-office interface too: past the session check, the
  // unknown package is the fault.
  EXPECT_EQ(HeadOffice("UnlockOrder", {{"AIdNetPaket", "1"}}, "SID=" + headSid).FaultString(),
            "INTERNAL ERROR !");

  // A copy of the SES table gives no usable session: the stored value is only a hash.
  const Value stored = Scalar("SELECT SID FROM SES WHERE USR = 'ANA'");
  EXPECT_EQ(stored, Value(security::StoredSessionKey(sid)));
  // Sending the stored key as if it were a SID fails, because the server transforms whatever it is
  // given before looking it up.
  EXPECT_EQ(Branch("GetNoviObrasci", {}, "SID=" + stored.AsString()).FaultString(), kExpired);
  // Logout needs a valid session as well, so it fails in the same way.
  EXPECT_EQ(Branch("Logout", {}, "SID=" + stored.AsString()).FaultString(), kExpired);

  // Logout ends the session; the old SID is refused afterwards.
  EXPECT_EQ(Branch("Logout", {}, "SID=" + sid).status, 200);
  // After logout the SID is refused. A second logout faults rather than succeeding twice.
  EXPECT_EQ(Branch("GetNoviObrasci", {}, "SID=" + sid).FaultString(), kExpired);
  EXPECT_EQ(Branch("Logout", {}, "SID=" + sid).FaultString(), kExpired);

  // Login and logout entries of the action log carry the version tag.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ACT WHERE SFACT = 'I' AND TBL = 'RADOD' AND USR = 'ANA'"), Value(1));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ACT WHERE SFACT = 'O' AND USR = 'ANA'"), Value(1));
  const Value tag = Scalar("SELECT ID FROM ACT WHERE SFACT = 'I' AND USR = 'ANA'");
  EXPECT_TRUE(tag.AsString().starts_with("V=")) << tag.AsString();

  // The day logs of both services hold the START and END lines of every call.
  const std::string day = FormatDateTime("yyyymmdd", Clock::Today());
  const std::string branchLog = server_.ReadFile("radod_log_" + day + ".log");
  // The logged labels are the server's internal operation names, which differ in spelling from the
  // SOAP operation names called above.
  for (const char* line : {" VODARozivadudude.LogIn: START\n", " VODARozivadudude.LogIn: END\n",
                           " VODARozivadudude.GetNoviObrazci: START\n", " VODARozivadudude.LogOut: END\n"})
    EXPECT_NE(branchLog.find(line), std::string::npos) << line << branchLog;
  // Head-office calls are written to a day log of their own.
  const std::string headLog = server_.ReadFile("kivasc_log_" + day + ".log");
  for (const char* line : {" TKIVCentrala.LogIn: START\n", " TKIVCentrala.UnlockOrder: END\n"})
    EXPECT_NE(headLog.find(line), std::string::npos) << line << headLog;
}

// Moves TID, the session's last-activity time, backwards to show two things: a checked call
// refreshes it, and a long enough gap ends the session.
TEST_P(SessionE2E, ASessionExpiresAfterTheTimeOutAndEveryCheckedCallExtendsIt) {
  const std::string sid = LoginSid();
  const DateTime now = Clock::Now();
  // Nine minutes back is still within the timeout, so the next call succeeds.
  Exec("UPDATE SES SET TID = :T WHERE SID = :S",
       {{"T", now.AddMinutes(-9)}, {"S", security::StoredSessionKey(sid)}});
  EXPECT_EQ(Branch("GetNoviObrasci", {}, "SID=" + sid).status, 200);
  // The call moved TID up to about now, which is later than one minute ago.
  EXPECT_GT(Scalar("SELECT TID FROM SES WHERE SID = :S", {{"S", security::StoredSessionKey(sid)}})
                .AsDateTime(),
            now.AddMinutes(-1));
  // 601 seconds back is refused while nine minutes was accepted, so the limit lies between the two
  // values.
  Exec("UPDATE SES SET TID = :T WHERE SID = :S",
       {{"T", Clock::Now().AddSeconds(-601)}, {"S", security::StoredSessionKey(sid)}});
  EXPECT_EQ(Branch("GetNoviObrasci", {}, "SID=" + sid).FaultString(), kExpired);

  // The next login of the user reuses the expired row.
  const std::string next = LoginSid();
  // The new login leaves a single SES row for the user, carrying a different SID.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SES WHERE USR = 'ANA'"), Value(1));
  EXPECT_NE(next, sid);
}

// Two failed logins, then a good one that resets GSLNAP to 0. After three more failures the user
// is locked, so even the right password is refused.
TEST_P(SessionE2E, ThreeWrongPasswordsLockTheUserAndARightOneResetsTheCount) {
  for (int i = 0; i < 2; ++i) EXPECT_EQ(BranchLogin("ANA", "wrong").FaultString(), "Vpisali ste napačno geslo !");
  LoginSid();
  EXPECT_EQ(Scalar("SELECT GSLNAP FROM USR WHERE USR = 'ANA'"), Value(0));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(BranchLogin("ANA", "wrong").FaultString(), "Vpisali ste napačno geslo !");
  EXPECT_EQ(BranchLogin("ANA", "Geslo.123").FaultString(),
            "Uporabnik ANA je zaklenjen, zaradi večkratnega napačnega vnosa gesla !");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ACT WHERE SFACT = 'T' AND TBL = 'USR' AND ID = 'ANA'"), Value(5));
  // The log entries of the user row never carry the password.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ACT WHERE CNT LIKE '%argon%'"), Value(0));
}

// An unknown user gets the rights fault naming the user as typed. Three attempts leave a single
// USRATH row, not three.
TEST_P(SessionE2E, AnUnknownUserIsRefusedWithTheNameAsTypedAndOneAttemptRow) {
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(BranchLogin("Nekdo", "x").FaultString(), "Uporabnik Nekdo nima dovolj pravic !");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM USRATH WHERE USRATH = 'Nekdo'"), Value(1));
  // Each attempt still writes one 'U' action on USRATH, three in all, and none of them opens a
  // session.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ACT WHERE SFACT = 'U' AND TBL = 'USRATH'"), Value(3));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SES"), Value(0));
}

// A password date 91 days back counts as expired. Login then fails with status 500 and a typed
// exception that still carries a working session.
TEST_P(SessionE2E, AnExpiredPasswordGivesASessionInTheTypedFault) {
  Exec("UPDATE USR SET DANSPRGSL = :D WHERE USR = 'ANA'", {{"D", Clock::Today().AddDays(-91)}});
  const SoapReply r = BranchLogin("ANA", "Geslo.123");
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.FaultString(), "Geslo je potrebno zamenjati !");
  EXPECT_NE(r.body.find("<NS1:EPasswordExpiredException xmlns:NS1=\"urn:UEPasswordExpiredException\""),
            std::string::npos);
  // The SID and USR come back as named values inside the fault, since there is no return packet.
  const std::string sid = r.Value("SID");
  EXPECT_EQ(sid.size(), 32u);
  EXPECT_EQ(r.Value("USR"), "ANA");
  // The session is valid: the password can be changed with it, and the next login is plain.
  const SoapReply change = Branch("ChangePassword", {{"ANewPassword", "Novo.Geslo9"}, {"AConfirmPassword", "Novo.Geslo9"}},
                                  "SID=" + sid);
  EXPECT_EQ(change.status, 200) << change.FaultString();
  EXPECT_EQ(BranchLogin("ANA", "Novo.Geslo9").status, 200);
  EXPECT_EQ(BranchLogin("ANA", "Geslo.123").FaultString(), "Vpisali ste napačno geslo !");
}

TEST_P(SessionE2E, PasswordChangesFollowThePolicy) {
  // Turns on the lower-case and digit rules in INI row 1. Without them, the last refused case
  // below would pass the policy.
  Exec("UPDATE INI SET GSLOBVLOWER = 'D', GSLOBVCIFRE = 'D' WHERE IDINI = 1");
  const std::string cookie = "SID=" + LoginSid();
  auto change = [&](const std::string& n, const std::string& c) {
    return Branch("ChangePassword", {{"ANewPassword", n}, {"AConfirmPassword", c}}, cookie);
  };
  // Each case breaks exactly one rule: confirmation mismatch, password equal to the current one,
  // under 8 characters, or no digit.
  struct Case {
    std::string newPassword, confirmation, fault;
  } refused[] = {
      {"Drugo.Geslo1", "Drugo.Geslo2", "Novo geslo in potrditev gesla sta različni !"},
      {"Geslo.123", "Geslo.123", "Staro in novo geslo sta enaka !"},
      {"Kratko1", "Kratko1", "Geslo je krajše od 8 znakov !"},
      {"BrezStevilk", "BrezStevilk", "Novo geslo ni ustrezno, vsebovati mora vsaj 1 malo črko in številko."},
  };
  for (const Case& c : refused) {
    const SoapReply r = change(c.newPassword, c.confirmation);
    EXPECT_EQ(r.FaultString(), c.fault) << c.newPassword;
    // A refused change hands back no new SID.
    EXPECT_EQ(r.Value("SID"), "");
  }
  // The last four passwords are refused, the fifth-last accepted again.
  for (const char* p : {"Prvo.geslo1", "Drugo.geslo2", "Tretje.geslo3", "Cetrto.geslo4", "Peto.geslo5"})
    ASSERT_EQ(change(p, p).status, 200) << p << change(p, p).FaultString();
  EXPECT_EQ(change("Drugo.geslo2", "Drugo.geslo2").FaultString(), "Novo geslo ni ustrezno, geslo je bilo že uporabljeno.");
  EXPECT_EQ(change("Prvo.geslo1", "Prvo.geslo1").status, 200);
  // Six successful changes in this test match the six hashed history rows. The seeded password was
  // written straight into USR.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM USR_GSL WHERE USR = 'ANA' AND GSL LIKE '$argon2id$%'"), Value(6));
}

// A user with no right is refused with the right's name taken from SFRGT. Membership in a group
// that holds right '063' is then enough for the same login.
TEST_P(SessionE2E, ARightThroughAGroupLetsTheUserInAndAMissingOneIsRefusedByName) {
  AddUser("CIRIL", "Geslo.789", "");
  EXPECT_EQ(BranchLogin("CIRIL", "Geslo.789").FaultString(),
            "Dostop do \"" + Scalar("SELECT NZV FROM SFRGT WHERE SFRGT = '063'").AsString() + "\" ni dovoljen !");
  Exec("INSERT INTO GRP (IDGRP, NZV, LIMSFDJV) VALUES (7, 'Poslovalnice', 'NUX')");
  Exec("INSERT INTO GRPUSR (IDGRP, USR) VALUES (7, 'CIRIL')");
  Exec("INSERT INTO GRPRGT (IDGRP, SFRGT) VALUES (7, '063')");
  EXPECT_EQ(BranchLogin("CIRIL", "Geslo.789").status, 200);
}

TEST_P(SessionE2E, SmallBranchOperationsAnswer) {
  Exec("INSERT INTO OBVESTILA (SIF, NAZIV) VALUES ('OBV1', 'Obvestilo <1> & več')");
  // The text comes back unescaped after the XML round trip. An unknown code, as on the next line,
  // yields an empty string.
  EXPECT_EQ(Branch("GetObvestilo", {{"ASif", "OBV1"}}).Value("return"), "Obvestilo <1> & več");  // no session
  EXPECT_EQ(Branch("GetObvestilo", {{"ASif", "NI"}}).Value("return"), "");
  EXPECT_EQ(Branch("GetVprasalnikOpozorilo").Value("return"), "false");

  const std::string cookie = "SID=" + LoginSid();
  // Security 5 has a fund row with both flags set to 'D', and GetAmundi answers false for it.
  // Security 6 has no row and answers true.
  Exec("INSERT INTO SFVPSKL (SFVP, ISSGAMSKL, SFVRSSKL) VALUES (5, 'D', 'D')");
  EXPECT_EQ(Branch("GetAmundi", {{"ASfVp", "5"}}, cookie).Value("return"), "false");
  EXPECT_EQ(Branch("GetAmundi", {{"ASfVp", "6"}}, cookie).Value("return"), "true");
  // Unlike GetObvestilo, GetAmundi checks the session.
  EXPECT_EQ(Branch("GetAmundi", {{"ASfVp", "6"}}).FaultString(), kExpired);

  // The fund kind comes back as the section VRSSKL with the real column sizes.
  Exec("INSERT INTO SIF (SSF, SIF, KRT, NZV) VALUES ('VRSSKL', 'D', 'DEL', 'Delniški sklad')");
  // The in-out parameter is sent as "old" to show that the server overwrites it. For security 6,
  // which has no fund row, it comes back empty.
  const std::string fund = Branch("GetFundType", {{"ASfVp", "5"}, {"AXMLDPRESPONSE", "old"}}, cookie).Value("AXMLDPRESPONSE");
  EXPECT_NE(fund.find("VRSSKL"), std::string::npos) << fund;
  EXPECT_NE(fund.find("attrname=\"NZV\" fieldtype=\"string\" WIDTH=\"80\""), std::string::npos) << fund;
  EXPECT_NE(fund.find("NZV=\"Delniški sklad\""), std::string::npos) << fund;
  EXPECT_EQ(Branch("GetFundType", {{"ASfVp", "6"}, {"AXMLDPRESPONSE", "old"}}, cookie).Value("AXMLDPRESPONSE"), "");
}

// GetSQL runs a statement only when it judges it read-only. Anything else returns either no rows
// or a fault.
TEST_P(SessionE2E, TheQueryToolNeverChangesData) {
  const std::string cookie = "SID=" + LoginSid();
  auto sql = [&](const std::string& statement) {
    // The statement is placed inside an XML attribute as it is, so callers write quotes as &apos;.
    const std::string packet =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"SQL\" fieldtype=\"string\" WIDTH=\"255\"/></FIELDS><PARAMS/></METADATA>"
        "<ROWDATA><ROW SQL=\"" + statement + "\"/></ROWDATA></DATAPACKET>";
    return Branch("GetSQL", {{"AXMLDPREQUEST", packet}, {"AXMLMPDPRESPONSE", ""}}, cookie);
  };
  const SoapReply select = sql("SELECT USR FROM USR WHERE USR = &apos;ANA&apos;");
  EXPECT_EQ(select.status, 200) << select.FaultString();
  EXPECT_NE(select.Value("AXMLMPDPRESPONSE").find("SQLRESULT"), std::string::npos);
  EXPECT_NE(select.Value("AXMLMPDPRESPONSE").find("USR=\"ANA\""), std::string::npos);
  // "update" inside a string constant is enough for nothing to run.
  const SoapReply quoted = sql("SELECT &apos;update&apos; AS X FROM DUAL");
  EXPECT_EQ(quoted.status, 200);
  // The status is 200, but there is no ROW element, so the statement was never run.
  EXPECT_EQ(quoted.Value("AXMLMPDPRESPONSE").find("<ROW"), std::string::npos);
  // A delete, a delete hidden after a SELECT, a drop and a create each return 500. The count
  // afterwards shows the user row survived.
  for (const char* change : {"DELETE FROM USR", "SELECT 1 AS X FROM DUAL; DELETE FROM USR", "DROP TABLE USR",
                             "CREATE TABLE X (A INTEGER)"})
    EXPECT_EQ(sql(change).status, 500) << change;
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM USR WHERE USR = 'ANA'"), Value(1));
}

// Twelve clients share a pool of three. Each call is either answered or refused with the busy
// text, and no other outcome may occur.
TEST_P(SessionE2E, ManyClientsWithFewPoolItemsEachAnswerOrHearTheServerIsBusy) {
  const std::string busyText = "Strežnik je preobremenjen. Poskusite znova.";
  // Each thread writes only its own slot, and the main thread reads the slots only after join, so
  // no lock is needed.
  std::vector<std::string> sids(12);
  std::atomic<int> answered{0}, busy{0}, other{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 12; ++c)
    clients.emplace_back([&, c] {
      // Up to 20 login attempts per client, ending once a SID is stored. Busy refusals are
      // retried, and any other fault counts as other.
      for (int attempt = 0; attempt < 20 && sids[static_cast<size_t>(c)].empty(); ++attempt) {
        const SoapReply login = BranchLogin("ANA", "Geslo.123");
        if (login.status == 200) sids[static_cast<size_t>(c)] = SidOfLoginPacket(login.Value("return"));
        else if (login.FaultString() != busyText) ++other;
      }
      // Eight calls per client give 12 × 8 = 96 results, split between answered and busy. A client
      // that never logged in sends an empty SID, and those calls land in other.
      for (int k = 0; k < 8; ++k) {
        const SoapReply r = Branch("GetNoviObrasci", {}, "SID=" + sids[static_cast<size_t>(c)]);
        if (r.status == 200) ++answered;
        else if (r.FaultString() == busyText) ++busy;
        else ++other;
      }
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(answered + busy, 96);
  EXPECT_EQ(other.load(), 0);
  EXPECT_GT(answered.load(), 0);
  // Every pool item is free again: as many calls as there are items all get one at once.
  std::vector<std::thread> burst;
  std::atomic<int> ok{0};
  // Three simultaneous calls match the MAXCON=3 pool. All three succeed only if every pool item
  // was released after the load above.
  for (int c = 0; c < 3; ++c)
    burst.emplace_back([&] { ok += Branch("GetNoviObrasci", {}, "SID=" + sids[0]).status == 200; });
  for (auto& t : burst) t.join();
  EXPECT_EQ(ok.load(), 3);
}

// Each test runs once per backend, and BackendName labels each run with its backend.
INSTANTIATE_TEST_SUITE_P(Backends, SessionE2E, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testing::BackendName);

}  // namespace
}  // namespace radod::test
