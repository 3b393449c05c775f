// Acceptance and refusal of orders, the finishing of packages and their transactions on both
// backends: what each accepted transaction makes of master data, the account opening's checks,
// all-or-nothing under an injected failure, and the rights step with a fake rights module.
#include <gtest/gtest.h>

#include "domain/accounts/net_rcn_bodm.h"
#include "domain/persons/net_poo_bodm.h"
#include "headoffice_fixture.h"

namespace radod::domain::headoffice {
namespace {

using data::Value;
using orders::IntOf;
using orders::RequestOf;
using testing::FakeRights;

class AcceptanceTest : public testing::HeadOfficeDbTest {
 protected:
  // Runs ChangeTransactionStatus on a new Acceptance and returns the error text, or "none". When
  // rights is given, it receives the fake rights module of that Acceptance.
  std::string Decide(const std::string& action, std::vector<std::pair<std::string, Value>> fields,
                     FakeRights** rights = nullptr) {
    return ErrorOf([&] { Acceptance(rights).ChangeTransactionStatus(action, RequestOf(fields)); });
  }
  // Runs ChangeOrderStatus for the whole package, with FINISH as the default action.
  std::string Finish(int64_t idNetPaket, const std::string& action = "FINISH") {
    return ErrorOf([&] {
      Acceptance().ChangeOrderStatus(action, RequestOf({{"IdNetPaket", Value(idNetPaket)}}));
    });
  }
  std::string OrderStatus(int64_t id) {
    return Text("SELECT STATUS FROM NETNRC WHERE IDNETNRC = :I", {{"I", id}});
  }
};

// An accepted order of kind 'N' gets status 'P' and one of kind 'T' gets 'R', and DAN becomes the
// clock's day.
TEST_P(AcceptanceTest, AcceptedOrdersAreConfirmedOrExecutedAndDatedToday) {
  Clock::SetForTest(DateTime::FromDate(2026, 6, 3));
  struct Case {
    const char* transaction;
    const char* status;
  };
  for (const Case& c : {Case{"N", "P"}, Case{"T", "R"}}) {
    std::vector<int64_t> ids;
    SentPackage(20, {c.transaction}, &ids);
    ASSERT_EQ(Decide("ACCEPT", {{"IdNetNrc", Value(ids[0])}}), "none") << c.transaction;
    EXPECT_EQ(OrderStatus(ids[0]), c.status) << c.transaction;
    EXPECT_EQ(Scalar("SELECT DAN FROM NETNRC WHERE IDNETNRC = :I", {{"I", ids[0]}}).AsDateTime(),
              DateTime::FromDate(2026, 6, 3))
        << c.transaction;
  }
  // An unknown action and an unknown order id both end in the same "INTERNAL ERROR !" text.
  EXPECT_EQ(Decide("CONFIRM", {{"IdNetNrc", Value(1)}}), "INTERNAL ERROR !");
  EXPECT_EQ(Decide("ACCEPT", {{"IdNetNrc", Value(987654)}}), "INTERNAL ERROR !");
}

TEST_P(AcceptanceTest, AccountOpeningCreatesTheContractWithTariffsAndCategoryOnce) {
  std::vector<int64_t> ids;
  const int64_t paket = SentPackage(-1, {"O"}, &ids);
  // The package also asks for a cash account and an authorised person of the new contract.
  Exec("INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, KRTBNK) VALUES (11, 'Kos', 'Eva', 'F', 'K11')");
  accounts::TNETRCNBODM(&DM()).AddNetRcn(
      RequestOf({{"IdNetPaket", Value(paket)}, {"SfOsbBnk", Value(50)}, {"Rcn", Value("1111")}}));
  persons::TNETPOOBODM(&DM()).AddPooOrder(paket, 11, "", "", "", "P");
  struct Case {
    std::vector<std::pair<std::string, Value>> fields;
    const char* error;
  };
  // Each refusal is missing a field: KRTKDD absent, KRTKDD blank, or no SfBnt. None of them adds a
  // contract, so POG keeps its single row.
  const std::vector<Case> refused = {
      {{{"IdNetNrc", Value(ids[0])}, {"SfBnt", Value("3")}}, "KDD številka ni vpisana !"},
      {{{"IdNetNrc", Value(ids[0])}, {"PogKrtKDD", Value(" ")}, {"SfBnt", Value("3")}},
       "KDD številka ni vpisana !"},
      {{{"IdNetNrc", Value(ids[0])}, {"PogKrtKDD", Value("KDD-1")}}, "Manjka bonitetna skupina !"},
  };
  for (const Case& c : refused) EXPECT_EQ(Decide("ACCEPT", c.fields), c.error);
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM POG")), 1);

  // A complete accept creates the contract, links the package to it, stores the address with "|#"
  // between its parts and sets the order to 'R'. It also attaches the cash account and the
  // authorised person that were queued on the package.
  ASSERT_EQ(Decide("ACCEPT", {{"IdNetNrc", Value(ids[0])},
                              {"PogKrtKDD", Value("KDD-1")},
                              {"SfBnt", Value("3")},
                              {"SfBntLezTT", Value("4")}}),
            "none");
  const int64_t idPog = IntOf(Scalar("SELECT IDPOG FROM POG WHERE KRTKDD = 'KDD-1'"));
  ASSERT_GT(idPog, 0);
  EXPECT_EQ(IntOf(Scalar("SELECT IDPOG FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", paket}})),
            idPog);
  EXPECT_EQ(Text("SELECT TXTNSL FROM POG WHERE IDPOG = :I", {{"I", idPog}}), "Ulica 1|#Ljubljana");
  EXPECT_EQ(OrderStatus(ids[0]), "R");
  data::db::Query tariffs(Db(),
                          "SELECT SFTYPE, SFBNT FROM POGBON WHERE IDPOG = :I ORDER BY SFTYPE");
  tariffs.Set("I", idPog).Open();
  std::string seen;
  while (tariffs.Next())
    seen += orders::TextOf(tariffs.Get(size_t{0})) + orders::TextOf(tariffs.Get(size_t{1})) + " ";
  // 'D' and 'T' both take SfBnt 3, and 'L' takes SfBntLezTT 4.
  EXPECT_EQ(seen, "D3 L4 T3 ");
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM KATOSB WHERE SFOSB = 10 AND IDPOG = :I AND "
                         "SFPRO = 'N'",
                         {{"I", idPog}})),
            1);
  EXPECT_EQ(
      IntOf(Scalar("SELECT COUNT(*) FROM RCN WHERE IDPOG = :I AND RCN = '1111'", {{"I", idPog}})),
      1);
  EXPECT_EQ(
      IntOf(Scalar("SELECT COUNT(*) FROM POO WHERE IDPOG = :I AND SFOSB = 11", {{"I", idPog}})), 1);

  // The same depository number a second time: the contract exists now.
  Exec("UPDATE NETNRC SET STATUS = 'V' WHERE IDNETNRC = :I", {{"I", ids[0]}});
  // Setting the status back to 'V' lets the order be decided again. The existing KRTKDD refuses
  // it, and the contract count stays 2.
  EXPECT_EQ(
      Decide("ACCEPT",
             {{"IdNetNrc", Value(ids[0])}, {"PogKrtKDD", Value("KDD-1")}, {"SfBnt", Value("3")}}),
      "Trgovalni račun s to številko že obstaja v KIV Mastru !");
  EXPECT_EQ(IntOf(Scalar("SELECT COUNT(*) FROM POG")), 2);
}

// Refusing the account opening sets every order of the package to 'Z' with the OpombaC comment,
// and SUMREFNRC counts both refused orders.
TEST_P(AcceptanceTest, RefusingTheAccountOpeningRejectsEveryOrderWithTheComment) {
  std::vector<int64_t> ids;
  const int64_t paket = SentPackage(-1, {"O", "T"}, &ids);
  ASSERT_EQ(Decide("REFUSE", {{"IdNetNrc", Value(ids[0])}, {"OpombaC", Value("manjka podpis")}}),
            "none");
  for (int64_t id : ids) {
    EXPECT_EQ(OrderStatus(id), "Z");
    EXPECT_EQ(Text("SELECT OPOMBAC FROM NETNRC WHERE IDNETNRC = :I", {{"I", id}}), "manjka podpis");
  }
  EXPECT_EQ(IntOf(Scalar("SELECT SUMREFNRC FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", paket}})),
            2);
}

// FINISH accepts both entered buys to 'P' and closes the package with 'Z'. The unknown action
// CLOSE gives "INTERNAL ERROR !".
TEST_P(AcceptanceTest, FinishingAcceptsTheEnteredBuysAndClosesThePackage) {
  std::vector<int64_t> ids;
  const int64_t paket = SentPackage(20, {"N", "N"}, &ids);
  ASSERT_EQ(Finish(paket), "none");
  EXPECT_EQ(OrderStatus(ids[0]), "P");
  EXPECT_EQ(OrderStatus(ids[1]), "P");
  EXPECT_EQ(Text("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", paket}}), "Z");
  EXPECT_EQ(Finish(paket, "CLOSE"), "INTERNAL ERROR !");
}

TEST_P(AcceptanceTest, PendingAccountOpeningStopsTheSaveWhateverTheRightsSay) {
  std::vector<int64_t> ids;
  const int64_t paket = SentPackage(-1, {"O", "T"}, &ids);
  // The snapshot taken before the finish is compared after it, to show the refused finish changed
  // nothing.
  const std::string before = Snapshot(paket);
  // No right of a third party is pending: the rights step alone would let the save through.
  EXPECT_EQ(Finish(paket), "Najprej potrdite transakcijo \"Otvoritev trg. računa!\"");
  EXPECT_EQ(Snapshot(paket), before);
}

// Tariff inserts are made to fail. The failed accept must leave the snapshot unchanged, and the
// same request must then succeed once the failure is stopped.
TEST_P(AcceptanceTest, FailureInsideAnAcceptanceLeavesEverythingAsBefore) {
  std::vector<int64_t> ids;
  const int64_t paket = SentPackage(-1, {"O"}, &ids);
  const std::string before = Snapshot(paket);
  FailWrites("POGBON", "INSERT");
  const std::vector<std::pair<std::string, Value>> request = {
      {"IdNetNrc", Value(ids[0])}, {"PogKrtKDD", Value("KDD-9")}, {"SfBnt", Value("3")}};
  EXPECT_NE(Decide("ACCEPT", request), "none");
  EXPECT_EQ(Snapshot(paket), before);
  // The retry after the cause is gone finds the data as it was.
  StopFailingWrites("POGBON");
  EXPECT_EQ(Decide("ACCEPT", request), "none");
  EXPECT_EQ(OrderStatus(ids[0]), "R");
}

TEST_P(AcceptanceTest, FailureWhileFinishingUndoesTheOrdersAcceptedBefore) {
  std::vector<int64_t> ids;
  const int64_t paket = SentPackage(20, {"T", "T"}, &ids);
  const std::string before = Snapshot(paket);
  // The second order cannot be saved, after the first was accepted.
  FailWrites("NETNRC", "UPDATE", "NEW.IDNETNRC = " + std::to_string(ids[1]));
  EXPECT_NE(Finish(paket), "none");
  EXPECT_EQ(Snapshot(paket), before);
}

TEST_P(AcceptanceTest, RightsStepRunsAfterTheOrdersAndBlocksOnAFeeOrAFailure) {
  std::vector<int64_t> ids;
  const int64_t paket = SentPackage(20, {"N"}, &ids);
  // Inserts a pending NETPT row for contract 20 and returns the matching PendingRight for the fake
  // module.
  auto pendingRight = [&](int64_t id, const char* fee) {
    Exec(
        "INSERT INTO NETPT (IDNETPT, SFDJV, IDPOG, DAN, DANKNZ, SFPT, NACINOBRACUNASTO, IZBRIS, "
        "IDNETPAKET, STATUS) VALUES (:ID, 'N', 20, :D, :D, 1, :F, 'N', :P, 'V')",
        {{"ID", id}, {"D", DateTime::FromDate(2026, 6, 3)}, {"F", fee}, {"P", paket}});
    rights::PendingRight right;
    right.idNetPt = id;
    right.idNetPaket = paket;
    right.idPog = 20;
    right.status = "V";
    right.nacinObracunaSto = fee;
    return right;
  };
  struct Case {
    const char* fee;
    bool failAccept;
    const char* error;
    const char* calls;
    const char* orderStatus;
  };
  // With fee "1" the finish stops after Pending, before any Locate. With fee "0" the right is
  // located and accepted; a failing Accept blocks the finish and leaves the order at 'V', and a
  // working Accept lets the order reach 'P'.
  const std::vector<Case> cases = {
      {"1", false, "Najprej potrdite transakcije Pravice Tretjih.", "Pending ", "V"},
      {"0", true, "Najprej potrdite transakcije Pravice Tretjih.", "Pending Locate Accept ", "V"},
      {"0", false, "none", "Pending Locate Accept ", "P"},
  };
  int64_t nextRight = 900;
  for (const Case& c : cases) {
    // Clearing NETPT makes this case's right the only one.
    Exec("DELETE FROM NETPT");
    auto fake = std::make_unique<FakeRights>();
    FakeRights* rights = fake.get();
    rights->rights.push_back(pendingRight(++nextRight, c.fee));
    rights->failAccept = c.failAccept;
    HeadOfficeAcceptance acceptance(Clerk(), std::move(fake));
    const std::string error = ErrorOf([&] {
      acceptance.ChangeOrderStatus("FINISH", RequestOf({{"IdNetPaket", Value(paket)}}));
    });
    EXPECT_EQ(error, c.error) << c.fee << c.failAccept;
    std::string calls;
    // The calls are recorded with their arguments; only the part before '(' is compared here.
    for (const std::string& call : rights->calls) calls += call.substr(0, call.find('(')) + " ";
    EXPECT_EQ(calls, c.calls) << c.fee << c.failAccept;
    EXPECT_EQ(OrderStatus(ids[0]), c.orderStatus) << c.fee << c.failAccept;
  }
}

TEST_P(AcceptanceTest, RefusingAndAcceptingARightGoThroughTheRightsModule) {
  std::vector<int64_t> ids;
  const int64_t paket = SentPackage(20, {"T"}, &ids);
  rights::PendingRight right;
  right.idNetPt = 77;
  right.idNetPaket = paket;
  right.status = "V";
  FakeRights* rights = nullptr;
  // Acceptance(&rights) points rights at the new fake it creates, so each Acceptance starts with
  // an empty call list.
  HeadOfficeAcceptance refusing = Acceptance(&rights);
  rights->rights.push_back(right);
  refusing.ChangeTransactionStatus("REFUSE", RequestOf({{"IdNetPT", Value(77)}}));
  // A refusal with IdNetPT locates right 77 and refuses it with status 'Z'.
  EXPECT_EQ(rights->calls, (std::vector<std::string>{"Locate(77)", "Refuse(Z)"}));

  HeadOfficeAcceptance accepting = Acceptance(&rights);
  rights->rights.push_back(right);
  accepting.ChangeTransactionStatus("ACCEPT", RequestOf({{"IdNetNrc", Value(ids[0])},
                                                         {"IdNetPT", Value(77)},
                                                         {"IdNetPaket", Value(paket)}}));
  // The accept of right 77 passes the id and "ANA", and the order is still accepted to 'R'.
  EXPECT_EQ(rights->calls, (std::vector<std::string>{"Locate(77)", "Accept(77,ANA)"}));
  EXPECT_EQ(OrderStatus(ids[0]), "R");

  // A right's own save: status "V", then its service recorded; the package stays.
  HeadOfficeAcceptance saving = Acceptance(&rights);
  // SAVE records status 'V' and then service 5 for right 77, and leaves the package at status 'P'.
  saving.ChangeOrderStatus("SAVE", RequestOf({{"SFSTO", Value(5)}, {"IDNETPT", Value(77)}}));
  EXPECT_EQ(rights->calls,
            (std::vector<std::string>{"SaveRightStatus(V)", "SetRegisteredService(77,5)"}));
  EXPECT_EQ(Text("SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :I", {{"I", paket}}), "P");
}

RADOD_ON_BOTH_BACKENDS(AcceptanceTest);

}  // namespace
}  // namespace radod::domain::headoffice
