// Shared set-up of the head-office tests: a branch clerk who fills and sends packages, a
// head-office clerk's connection module, tariffs and a fake of the rights module that records
// what the head office asks of it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../orders/orders_fixture.h"
#include "domain/headoffice/acceptance.h"
#include "domain/rights/head_office_rights.h"
#include "settings/process_settings.h"

namespace radod::domain::headoffice::testing {

using data::Value;

// Rights of third parties kept in memory; every call is recorded as "Name(id)".
class FakeRights : public rights::HeadOfficeRights {
 public:
  // The register rights the fake serves: Locate matches them by idNetPt, and Pending matches them
  // by package and status.
  std::vector<rights::PendingRight> rights;
  // Each recorded call in the order made, such as "Accept(7,CEN)", so a test can check which calls
  // the head office made and in what order.
  std::vector<std::string> calls;
  // When set, Accept still records its call first and only then throws, so a failed acceptance
  // still shows in calls.
  bool failAccept = false;

  // Returns a copy of the first right whose idNetPt matches, or nullopt. The call is recorded
  // whether or not a right is found.
  std::optional<rights::PendingRight> Locate(int64_t id) override {
    calls.push_back("Locate(" + std::to_string(id) + ")");
    for (const auto& r : rights)
      if (r.idNetPt == id) return r;
    return std::nullopt;
  }
  // Only rights of the given package that are still in status "V" are returned; rights of other
  // packages or in any other status are left out.
  std::vector<rights::PendingRight> Pending(int64_t idNetPaket) override {
    calls.push_back("Pending(" + std::to_string(idNetPaket) + ")");
    std::vector<rights::PendingRight> out;
    for (const auto& r : rights)
      if (r.idNetPaket == idNetPaket && r.status == "V") out.push_back(r);
    return out;
  }
  // These four return empty values and record nothing, so they never appear in calls.
  std::string RightPacket(int64_t) override { return {}; }
  std::string PackageRightsPacket(int64_t) override { return {}; }
  rights::PackageRightsPackets PackagePrintPackets(int64_t) override { return {}; }
  void SetSecurityFee(int64_t, double) override {}
  // Records only the request's Status field and always returns 0.
  int64_t SaveRightStatus(const data::DataSet& request) override {
    calls.push_back("SaveRightStatus(" + orders::RequestText(request, "Status") + ")");
    return 0;
  }
  void SetRegisteredService(int64_t id, int64_t sfSto) override {
    calls.push_back("SetRegisteredService(" + std::to_string(id) + "," + std::to_string(sfSto) +
                    ")");
  }
  void Refuse(const data::DataSet& request) override {
    calls.push_back("Refuse(" + orders::RequestText(request, "Status") + ")");
  }
  // Records the right's id and the creator; the second argument and the data set are ignored.
  void Accept(int64_t id, int64_t, const data::DataSet&, const std::string& creator) override {
    calls.push_back("Accept(" + std::to_string(id) + "," + creator + ")");
    if (failAccept) throw std::runtime_error("register unavailable");
  }
};

class HeadOfficeDbTest : public orders::testing::OrdersDbTest {
 protected:
  // The base set-up runs first, and a skipped test installs nothing more. The euro changeover
  // starts on 2007-01-01 from currency "E". Tariffs 3 and 4 and the user CEN of branch 10 are
  // added before the head-office clerk's connection is opened as CEN.
  void SetUp() override {
    OrdersDbTest::SetUp();
    if (IsSkipped()) return;
    settings::TEuroChangeover euro;
    euro.DanOd = DateTime::FromDate(2007, 1, 1);
    euro.SfVltFrom = "E";
    settings::InstallProcessSettings(settings::TIniSet{}, false, euro);
    Exec("INSERT INTO BNT (SFBNT, NZV) VALUES (3, 'Standard')");
    Exec("INSERT INTO BNT (SFBNT, NZV) VALUES (4, 'Tuji')");
    Exec("INSERT INTO USR (USR, SFOSB, SFORG, GSLNAP, AKT) VALUES ('CEN', 10, 1, 0, 'D')");
    clerk_ = NewDM("CEN", 1, "C");
  }
  // The clerk's connection is closed before the base tear-down runs.
  void TearDown() override {
    clerk_.reset();
    OrdersDbTest::TearDown();
  }
  // Valid only between SetUp and TearDown of a test that was not skipped.
  data::pool::TDM& Clerk() { return *clerk_; }

  // The head office's acceptance module on the clerk's connection, with the fake rights.
  HeadOfficeAcceptance Acceptance(FakeRights** rights = nullptr) {
    // The acceptance takes ownership of the fake. The raw pointer handed back through rights stays
    // valid only while the returned acceptance lives.
    auto fake = std::make_unique<FakeRights>();
    if (rights) *rights = fake.get();
    return HeadOfficeAcceptance(Clerk(), std::move(fake));
  }

  // A sent package of the branch clerk on the contract (idPog -1: a new trading account).
  int64_t SentPackage(int64_t idPog, const std::vector<std::string>& transactions,
                      std::vector<int64_t>* orderIds) {
    // Made on DM(), the branch clerk's connection, for branch 10 and the given contract, and saved
    // with status "V".
    orders::TNETPaketBODM packages(&DM());
    const int64_t id = packages.NewPaket();
    packages.SavePaket(orders::RequestOf({{"IdNetPaket", Value(id)},
                                          {"SfOsb", Value(10)},
                                          {"IdPog", Value(idPog)},
                                          {"SfDjv", Value("N")},
                                          {"PogDMC", Value("D")},
                                          {"PogTT", Value("D")},
                                          {"SfPri", Value("1")},
                                          {"SfPro", Value("N")},
                                          {"TxtNsl", Value("Ulica 1\r\nLjubljana")},
                                          {"Status", Value("V")}}),
                       "SAVE");
    // Each code adds one entered order on security 100: "N" has lot 5 with best execution, "O" lot
    // 1 and "T" lot 2. Any other code adds an order with no fields.
    for (const std::string& trans : transactions) {
      std::vector<std::pair<std::string, Value>> fields;
      if (trans == "N")
        fields = {{"SfVp", Value(100)}, {"Lot", Value("5")}, {"BestExec", Value("D")}};
      if (trans == "O") fields = {{"SfVp", Value(100)}, {"Lot", Value("1")}};
      if (trans == "T") fields = {{"SfVp", Value(100)}, {"Lot", Value("2")}};
      const int64_t order = NewEnteredOrder(id, trans, fields);
      // Ids are appended in the order of the codes, and orderIds may be null.
      if (orderIds) orderIds->push_back(order);
    }
    // A send that does not return "none" fails the test, but the package id is still returned.
    EXPECT_EQ(Send(id), "none");
    return id;
  }

  // Makes writes of the event (INSERT or UPDATE) into the table fail where the condition on
  // NEW holds, as a failing disk or constraint would.
  void FailWrites(const std::string& table, const std::string& event,
                  const std::string& condition = "1 = 1") {
    // Postgres needs a trigger function and a WHEN clause in parentheses, while SQLite aborts
    // inside the trigger body. The trigger name is fixed, so only one injected failure can exist
    // at a time. The default condition fails every row.
    if (IsPg()) {
      Exec(
          "CREATE FUNCTION radod_test_fail() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
          "'injected failure'; END $$ LANGUAGE plpgsql");
      Exec("CREATE TRIGGER radod_test_fail BEFORE " + event + " ON " + table +
           " FOR EACH ROW WHEN (" + condition + ") EXECUTE FUNCTION radod_test_fail()");
    } else {
      Exec("CREATE TRIGGER radod_test_fail BEFORE " + event + " ON " + table + " WHEN " +
           condition + " BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
    }
  }
  void StopFailingWrites(const std::string& table) {
    // Postgres's DROP TRIGGER needs the table, but SQLite's does not.
    Exec("DROP TRIGGER radod_test_fail" + std::string(IsPg() ? " ON " + table : ""));
  }

  // Row counts and states that an acceptance changes, to compare before and after.
  std::string Snapshot(int64_t idNetPaket) {
    // The result reads like "POG=1 POGBON=0 … pkg=V/20 orders=VV". The order statuses are joined
    // without separators, in IDNETNRC order.
    std::string text;
    for (const char* table : {"POG", "POGBON", "KATOSB", "POS", "POGZRR", "ACT"})
      text += std::string(table) + "=" + Text(std::string("SELECT COUNT(*) FROM ") + table) + " ";
    text +=
        "pkg=" + Text("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", idNetPaket}}) +
        "/" + Text("SELECT IDPOG FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", idNetPaket}});
    data::db::Query q(Db(), "SELECT STATUS FROM NETNRC WHERE IDNETPAKET = :I ORDER BY IDNETNRC");
    q.Set("I", idNetPaket).Open();
    text += " orders=";
    while (q.Next()) text += orders::TextOf(q.Get(size_t{0}));
    return text;
  }

 private:
  std::unique_ptr<data::pool::TDM> clerk_;
};

}  // namespace radod::domain::headoffice::testing
