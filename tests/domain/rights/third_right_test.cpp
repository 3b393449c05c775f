// Rights of third parties on both backends: share totals in decimal, saves that change only
// their own right, writes only within the right's package, the entry into the register (a new
// right, a release of one line, a deletion) exactly once, the packets of lines and rights,
// and the head office's acceptance as one unit of work.
#include <gtest/gtest.h>

#include "../orders/orders_fixture.h"
#include "domain/rights/head_office_rights.h"
#include "domain/rights/package_rights_filter.h"
#include "domain/rights/request_numbers.h"
#include "domain/rights/third_right_bodm.h"

namespace radod::domain::rights {
namespace {

using data::Value;
using orders::IntOf;
using orders::RequestOf;

// Fixed day given to every pledge and release request, so lots, statuses and register rows do not
// vary from run to run; the deletion test dates its request three days after it.
const DateTime kDay = DateTime::FromDate(2026, 5, 4);

// Fixture over the orders database: each test builds its rights through fresh TTHIRDRIGHT objects
// on DM() and checks the pending tables (NETPT, NETPTVP, NETPTUPR, NETPTUPRDNS, NETPTVPDEL)
// against the register tables (PT, PTVP, PTUPR, PTUPRDNS, PTVPDEL).
class ThirdRightTest : public orders::testing::OrdersDbTest {
 protected:
  void SetUp() override {
    OrdersDbTest::SetUp();
    if (IsSkipped()) return;
    // Kind 1 is the pledge; its NACINOBRACUNASTO 'F' is read back from PT after a commit, and its
    // name opens the package summary "Zastava,Prepoved".
    Exec(
        "INSERT INTO SFPT (SFPT, NZV, AKT, SFTP3, IMAVNOSVREDNOSTI, PREDMETZASTAVE, "
        "NACINOBRACUNASTO) VALUES (1, 'Zastava', 'D', 'N', 'D', 'V', 'F')");
    // Kind 2 carries PREDMETZASTAVE 'O', which the save test expects on a NETPT row of this kind
    // although the values never set it.
    Exec(
        "INSERT INTO SFPT (SFPT, NZV, AKT, SFTP3, IMAVNOSVREDNOSTI, PREDMETZASTAVE, "
        "NACINOBRACUNASTO) VALUES (2, 'Prepoved', 'D', 'N', 'N', 'O', '0')");
    // Kind 9 is the kind that release requests are written with: the release test counts NETPT
    // rows with SFPT 9 and IZBRIS 'D'.
    Exec(
        "INSERT INTO SFPT (SFPT, NZV, AKT, SFTP3, IMAVNOSVREDNOSTI, PREDMETZASTAVE, "
        "NACINOBRACUNASTO) VALUES (9, 'Sprostitev', 'D', 'Y', 'N', 'V', '0')");
    // Custody account 30, given as idPogDpt in Pledge and as the holding account of every line
    // from AddLine.
    Exec(
        "INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT, NZV, KRTKDD) VALUES (30, 10, 'R', 'D-30', "
        "'Skrbniski racun', 'KDD30')");
  }

  // Values for a new right on contract 20 held in custody 30; idNetPt stays unset, so SaveRight
  // inserts a row and returns its new id.
  RightValues Pledge(int64_t paket, int64_t sfPt = 1) {
    RightValues v;
    v.idNetPaket = paket;
    v.sfPt = sfPt;
    v.idPog = 20;
    v.idPogDpt = 30;
    v.sfDjv = "N";
    v.dan = kDay;
    return v;
  }
  int64_t NewRight(int64_t paket, int64_t sfPt = 1) {
    return TTHIRDRIGHT(&DM()).SaveRight(Pledge(paket, sfPt));
  }
  // Returns the pending line's id, which later queries join to NETPTVP.IDNETPTVP to find the
  // register line written at commit.
  int64_t AddLine(int64_t right, int64_t paket, int64_t sfVp, double lot) {
    return TTHIRDRIGHT(&DM()).AddRightSecurity(right, paket, sfVp, 30, lot);
  }
  // Parties get role "Z" and land apart from beneficiaries; ErrorOf returns "none" when the call
  // throws nothing, otherwise the error text.
  std::string AddShare(int64_t right, int64_t paket, bool party, double share) {
    BeneficiaryValues b;
    b.party = party;
    b.share = share;
    b.nzv = "Banka";
    b.role = party ? "Z" : "";
    return ErrorOf([&] { TTHIRDRIGHT(&DM()).AddBeneficiary(right, paket, b); });
  }
  // Reads any single integer, not only counts: ids (IDPT, IDPTVP) and whole lots such as 30 are
  // read through it too.
  int64_t Count(const std::string& sql, data::db::ParamList params = {}) {
    return IntOf(Scalar(sql, params));
  }
  // A registered pledge of two lines (100 of 100, 50 of 101) and the pending lines' ids.
  struct Registered {
    // Package and pending right, the two pending lines (security 100 with 100, security 101 with
    // 50) and the register id written for the right.
    int64_t paket, right, lineA, lineB, idPt;
  };
  // Each call makes its own package, so two registered pledges can exist side by side, as the
  // release-validation test needs.
  Registered RegisteredPledge() {
    Registered r{};
    r.paket = NewPackage("V");
    r.right = NewRight(r.paket);
    r.lineA = AddLine(r.right, r.paket, 100, 100);
    r.lineB = AddLine(r.right, r.paket, 101, 50);
    // Commits directly, without the head office acceptance, so the register rows exist before any
    // release or deletion is requested.
    TTHIRDRIGHT(&DM()).CommitRight(r.right, false);
    r.idPt = Count("SELECT IDPT FROM NETPT WHERE IDNETPT = :ID", {{"ID", r.right}});
    return r;
  }
};

TEST_P(ThirdRightTest, SharesAddUpInDecimalAndBeneficiariesAndPartiesCountApart) {
  struct Case {
    const char* what;
    std::vector<double> held;  // beneficiaries already recorded
    std::vector<double> heldParties;
    bool party;
    double share;
    std::string error;
  };
  const std::string tooHigh = "Vpisan je previsok skupni delež! Največ je lahko 100%.";
  const std::string notPositive = "Delež mora biti večji od 0.";
  // The third case matters because adding 0.2, 83.9 and 15.9 as doubles can land just above 100;
  // the right must total them in decimal and accept exactly 100.
  const std::vector<Case> cases = {
      {"60 + 40 fills the right", {60}, {}, false, 40, "none"},
      {"60 + 41 is above 100", {60}, {}, false, 41, tooHigh},
      {"0.2 + 83.9 + 15.9 is exactly 100", {0.2, 83.9}, {}, false, 15.9, "none"},
      {"a share of 0", {}, {}, false, 0, notPositive},
      {"a negative share", {}, {}, false, -5, notPositive},
      {"parties do not count against beneficiaries", {60}, {}, true, 41, "none"},
      {"beneficiaries do not count against parties", {}, {60}, false, 41, "none"},
      {"parties among themselves", {}, {60}, true, 41, tooHigh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new package and right per case keeps earlier cases' shares out of the totals.
    const int64_t paket = NewPackage("V");
    const int64_t right = NewRight(paket);
    for (double share : c.held) ASSERT_EQ(AddShare(right, paket, false, share), "none");
    for (double share : c.heldParties) ASSERT_EQ(AddShare(right, paket, true, share), "none");
    EXPECT_EQ(AddShare(right, paket, c.party, c.share), c.error);
    // Counts both tables, so a refused share is shown to write no row in either: the expected
    // count is the held shares plus one only when no error came back.
    const int64_t rows =
        Count("SELECT COUNT(*) FROM NETPTUPR WHERE IDNETPT = :ID", {{"ID", right}}) +
        Count("SELECT COUNT(*) FROM NETPTUPRDNS WHERE IDNETPT = :ID", {{"ID", right}});
    EXPECT_EQ(rows, static_cast<int64_t>(c.held.size() + c.heldParties.size() +
                                         (c.error == "none" ? 1 : 0)));
  }
}

TEST_P(ThirdRightTest, ASaveChangesOnlyItsOwnRightAndKeepsOptionalValuesNotGiven) {
  const int64_t paket = NewPackage("V");
  RightValues first = Pledge(paket);
  first.glavnica = 1000;
  first.prTemOpomba = "prva";
  const int64_t a = TTHIRDRIGHT(&DM()).SaveRight(first);
  RightValues second = Pledge(paket, 2);
  second.glavnica = 2000;
  second.prTemOpomba = "druga";
  const int64_t b = TTHIRDRIGHT(&DM()).SaveRight(second);
  ASSERT_NE(a, b);

  // Updates right b through idNetPt while leaving glavnica unset, to show that an unset optional
  // value keeps the stored one.
  RightValues again = Pledge(paket, 2);
  again.idNetPt = b;
  again.prTemOpomba = "spremenjena";
  again.predDosp = "D";
  // An update returns the id it was given and inserts nothing, as the final count of 2 confirms.
  EXPECT_EQ(TTHIRDRIGHT(&DM()).SaveRight(again), b);

  EXPECT_EQ(Text("SELECT PRTEMOPOMBA FROM NETPT WHERE IDNETPT = :ID", {{"ID", a}}), "prva");
  EXPECT_EQ(Text("SELECT PREDDOSP FROM NETPT WHERE IDNETPT = :ID", {{"ID", a}}), "");
  EXPECT_EQ(Count("SELECT SFPT FROM NETPT WHERE IDNETPT = :ID", {{"ID", a}}), 1);
  EXPECT_EQ(Text("SELECT PRTEMOPOMBA FROM NETPT WHERE IDNETPT = :ID", {{"ID", b}}), "spremenjena");
  EXPECT_EQ(Text("SELECT PREDDOSP FROM NETPT WHERE IDNETPT = :ID", {{"ID", b}}), "D");
  // Glavnica was not given: the update keeps it.
  EXPECT_EQ(orders::FloatOf(Scalar("SELECT GLAVNICA FROM NETPT WHERE IDNETPT = :ID", {{"ID", b}})),
            2000);
  // PREDMETZASTAVE is copied from kind 2's row in SFPT, not from the values passed in.
  EXPECT_EQ(Text("SELECT PREDMETZASTAVE FROM NETPT WHERE IDNETPT = :ID", {{"ID", b}}), "O");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM NETPT"), 2);
}

TEST_P(ThirdRightTest, WritesGoThroughOnlyWithinTheRightsPackage) {
  const int64_t mine = NewPackage("V");
  const int64_t other = NewPackage("V");
  const int64_t right = NewRight(mine);
  const int64_t line = AddLine(right, mine, 100, 10);
  ASSERT_EQ(AddShare(right, mine, false, 50), "none");
  // The right has exactly one beneficiary, so this reads its id.
  const int64_t beneficiary = Count("SELECT IDNETPTUPR FROM NETPTUPR");
  TTHIRDRIGHT rights(&DM());
  // Every refusal names the package the call wrongly used, here the other one.
  const std::string notHere = "ne pripada paketu " + std::to_string(other);
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  // Saving an existing right under another package must be refused like the other writes, leaving
  // NETPT.IDNETPAKET at mine.
  RightValues moved = Pledge(other);
  moved.idNetPt = right;
  const std::vector<Case> cases = {
      {"line added from another package",
       [&] { rights.AddRightSecurity(right, other, 101, 30, 5); }},
      {"line deleted from another package",
       [&] { rights.DeleteRightDetail(RightDetail::Security, line, other); }},
      {"beneficiary deleted from another package",
       [&] { rights.DeleteRightDetail(RightDetail::Beneficiary, beneficiary, other); }},
      {"right deleted from another package", [&] { rights.DeleteRight(right, other); }},
      {"right saved into another package", [&] { rights.SaveRight(moved); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second ErrorOf call only prints the message when the check fails.
    EXPECT_NE(ErrorOf(c.call).find(notHere), std::string::npos) << ErrorOf(c.call);
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM NETPTVP"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM NETPTUPR"), 1);
  EXPECT_EQ(Count("SELECT IDNETPAKET FROM NETPT WHERE IDNETPT = :ID", {{"ID", right}}), mine);
  // Within the package the same deletions go through.
  rights.DeleteRightDetail(RightDetail::Security, line, mine);
  rights.DeleteRight(right, mine);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM NETPT") + Count("SELECT COUNT(*) FROM NETPTVP") +
                Count("SELECT COUNT(*) FROM NETPTUPR"),
            0);
}

TEST_P(ThirdRightTest, CommitWritesTwoLinesOneBeneficiaryOnePartyOnce) {
  const int64_t paket = NewPackage("V");
  RightValues v = Pledge(paket);
  v.glavnica = 5000;
  // sfSto 7 reappears as PT.SFSTOVPIS after the commit.
  v.sfSto = 7;
  const int64_t right = TTHIRDRIGHT(&DM()).SaveRight(v);
  const int64_t lineA = AddLine(right, paket, 100, 100);
  AddLine(right, paket, 101, 50);
  ASSERT_EQ(AddShare(right, paket, false, 100), "none");
  ASSERT_EQ(AddShare(right, paket, true, 100), "none");
  TTHIRDRIGHT(&DM()).CommitRight(right, false);

  const int64_t idPt = Count("SELECT IDPT FROM NETPT WHERE IDNETPT = :ID", {{"ID", right}});
  ASSERT_GT(idPt, 0);
  const data::db::ParamList ofPt = {{"ID", idPt}};
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PT"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PTVP WHERE IDPT = :ID", ofPt), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PTUPR WHERE IDPT = :ID", ofPt), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PTUPRDNS WHERE IDPT = :ID", ofPt), 1);
  EXPECT_EQ(Count("SELECT SFSTOVPIS FROM PT WHERE IDPT = :ID", ofPt), 7);
  EXPECT_EQ(Text("SELECT NACINOBRACUNASTO FROM PT WHERE IDPT = :ID", ofPt), "F");
  EXPECT_EQ(Count("SELECT P.LOT FROM PTVP P JOIN NETPTVP N ON N.IDPTVP = P.IDPTVP WHERE "
                  "N.IDNETPTVP = :ID",
                  {{"ID", lineA}}),
            100);

  // A second commit of the same right is refused with the "already registered" text and, per the
  // total below, writes nothing.
  EXPECT_NE(ErrorOf([&] {
              TTHIRDRIGHT(&DM()).CommitRight(right, false);
            }).find("je že vpisana v register"),
            std::string::npos);
  // One PT, two PTVP, one PTUPR and one PTUPRDNS: the 5 rows of the first commit and no more.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PT") + Count("SELECT COUNT(*) FROM PTVP") +
                Count("SELECT COUNT(*) FROM PTUPR") + Count("SELECT COUNT(*) FROM PTUPRDNS"),
            5);
}

TEST_P(ThirdRightTest, AReleaseCommitsExactlyItsOwnLineOnce) {
  const Registered r = RegisteredPledge();
  const int64_t paket = NewPackage("V");
  TTHIRDRIGHT rights(&DM());
  // Each release request becomes its own pending right of kind 9 marked IZBRIS 'D' that points at
  // the registered right's IDPT.
  const int64_t releaseA = rights.RequestSecurityRelease(r.idPt, r.lineA, 30, kDay, paket);
  const int64_t releaseB = rights.RequestSecurityRelease(r.idPt, r.lineB, 20, kDay, paket);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM NETPT WHERE SFPT = 9 AND IZBRIS = 'D' AND IDPT = :ID",
                  {{"ID", r.idPt}}),
            2);

  // Committing release A writes one PTVPDEL row for A's register line with lot 30 and leaves B's
  // request untouched.
  rights.CommitRight(releaseA, false);
  const int64_t registerLineA =
      Count("SELECT IDPTVP FROM NETPTVP WHERE IDNETPTVP = :ID", {{"ID", r.lineA}});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PTVPDEL"), 1);
  EXPECT_EQ(Count("SELECT IDPTVP FROM PTVPDEL"), registerLineA);
  EXPECT_EQ(Count("SELECT LOT FROM PTVPDEL"), 30);
  // Only the released line's request row is marked.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM NETPTVPDEL WHERE INPTVPDEL IS NOT NULL"), 1);

  EXPECT_NE(ErrorOf([&] { rights.CommitRight(releaseA, false); }).find("je že vpisana"),
            std::string::npos);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PTVPDEL"), 1);

  // Release B is committed separately and adds its own row of 20, on the other register line.
  rights.CommitRight(releaseB, false);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PTVPDEL"), 2);
  EXPECT_EQ(Count("SELECT LOT FROM PTVPDEL WHERE IDPTVP <> :A", {{"A", registerLineA}}), 20);
}

TEST_P(ThirdRightTest, ReleaseRequestsNameARegisteredLineOfTheRightAndAPositiveQuantity) {
  const Registered r = RegisteredPledge();
  const Registered other = RegisteredPledge();
  const int64_t paket = NewPackage("V");
  TTHIRDRIGHT rights(&DM());
  // A line of another registered right is refused, and so is a quantity of 0; the counts below
  // show neither wrote a request row.
  EXPECT_NE(ErrorOf([&] { rights.RequestSecurityRelease(r.idPt, other.lineA, 30, kDay, paket); }),
            "none");
  EXPECT_NE(ErrorOf([&] { rights.RequestSecurityRelease(r.idPt, r.lineA, 0, kDay, paket); }),
            "none");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM NETPTVPDEL"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM NETPT WHERE SFPT = 9"), 0);
}

TEST_P(ThirdRightTest, ADeletionMarksTheRegisterRightOnce) {
  const Registered r = RegisteredPledge();
  const int64_t paket = NewPackage("V");
  TTHIRDRIGHT rights(&DM());
  EXPECT_FALSE(rights.GetContractRights(20).empty());
  // Unlike RequestSecurityRelease, the package comes first here; the pending deletion row is
  // marked IZBRIS 'D'.
  const int64_t deletion = rights.RequestRightDeletion(paket, r.idPt, "konec", kDay.AddDays(3));
  EXPECT_EQ(Text("SELECT IZBRIS FROM NETPT WHERE IDNETPT = :ID", {{"ID", deletion}}), "D");
  rights.CommitRight(deletion, false);
  EXPECT_EQ(Text("SELECT IZBRIS FROM PT WHERE IDPT = :ID", {{"ID", r.idPt}}), "D");
  // A second commit of the deletion is refused.
  EXPECT_NE(ErrorOf([&] { rights.CommitRight(deletion, false); }), "none");
  // A right deleted before tomorrow is no longer among the contract's rights.
  EXPECT_TRUE(rights.GetContractRights(20).empty());
}

TEST_P(ThirdRightTest, LinesShowTheQuantityLeftAndEachRequestedRelease) {
  const Registered r = RegisteredPledge();
  const int64_t paket = NewPackage("V");
  TTHIRDRIGHT(&DM()).RequestSecurityRelease(r.idPt, r.lineA, 30, kDay, paket);
  TTHIRDRIGHT(&DM()).RequestSecurityRelease(r.idPt, r.lineB, 20, kDay, paket);
  // Loads the lines of a package or a right into a map of IDPTVP to LOT.
  auto lots = [&](int64_t idNetPaket, int64_t idNetPt) {
    data::DataSet lines;
    EXPECT_TRUE(datapacket::LoadPacket(
        TTHIRDRIGHT(&DM()).GetRightSecurities(idNetPaket, idNetPt, "", false), lines));
    std::map<int64_t, double> lotById;
    for (lines.First(); !lines.Eof(); lines.Next())
      lotById[IntOf(lines.Get("IDPTVP"))] = orders::FloatOf(lines.Get("LOT"));
    return lotById;
  };
  auto registerLine = [&](int64_t line) {
    return Count("SELECT IDPTVP FROM NETPTVP WHERE IDNETPTVP = :ID", {{"ID", line}});
  };
  // The pledge's own lines show what is left of them.
  EXPECT_EQ(lots(0, r.right), (std::map<int64_t, double>{{r.lineA, 70}, {r.lineB, 30}}));
  // The package of the releases shows each requested release once, under the register line.
  EXPECT_EQ(lots(paket, 0), (std::map<int64_t, double>{{-registerLine(r.lineA), 30},
                                                       {-registerLine(r.lineB), 20}}));
}

TEST_P(ThirdRightTest, PledgesNeedSecuritiesAndTheSummaryNamesEveryRight) {
  const int64_t paket = NewPackage("V");
  TTHIRDRIGHT rights(&DM());
  // A pledge (kind 1) and a prohibition (kind 2) in one package; only the pledge needs a line,
  // since adding one line to it alone turns the check true.
  const int64_t pledge = NewRight(paket);
  NewRight(paket, 2);
  EXPECT_FALSE(rights.PledgesHaveSecurities(paket));
  AddLine(pledge, paket, 100, 10);
  EXPECT_TRUE(rights.PledgesHaveSecurities(paket));
  const PackageRightsSummary summary = rights.GetPackageRightsSummary(paket);
  // Kind names joined by commas in the order the rights were made.
  EXPECT_EQ(summary.description, "Zastava,Prepoved");
  EXPECT_EQ(summary.count, 2);
  EXPECT_EQ(summary.refused, 0);
  // The package's own summary counts them through the module.
  orders::TNETPaketBODM(&DM()).RefreshSummary(paket, true);
  EXPECT_EQ(Text("SELECT OPIS FROM NETPAKET WHERE IDNETPAKET = :ID", {{"ID", paket}}),
            "Zastava,Prepoved");
}

TEST_P(ThirdRightTest, PackageRightsTakeOnlyListedStatusesAndColumnsToOrderBy) {
  const int64_t paket = NewPackage("V");
  NewRight(paket);
  TTHIRDRIGHT rights(&DM());
  const std::string refused = "INTERNAL ERROR !";
  // Status lists and order columns that are not plain quoted codes or listed columns are refused
  // with "INTERNAL ERROR !", and NETPT still holds its one row afterwards.
  EXPECT_EQ(ErrorOf([&] { rights.GetPackageRights(paket, "'V') OR (1=1", ""); }), refused);
  EXPECT_EQ(ErrorOf([&] { rights.GetPackageRights(paket, "", "IdNetPT; DELETE FROM NETPT"); }),
            refused);
  EXPECT_EQ(ErrorOf([&] { rights.GetPackageRights(paket, "", "(SELECT 1)"); }), refused);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM NETPT"), 1);
  EXPECT_FALSE(rights.GetPackageRights(paket, "'V','Z'", "Status DESC, IdNetPT").empty());
  // The new right is in status 'V', so a filter for 'Z' alone finds nothing.
  EXPECT_TRUE(rights.GetPackageRights(paket, "'Z'", "").empty());
  data::DataSet rows;
  ASSERT_TRUE(datapacket::LoadPacket(rights.GetPackageRights(paket, "", ""), rows));
  // OpisGRP carries the name of the right's kind.
  EXPECT_EQ(orders::TextOf(rows.Get("OpisGRP")), "Zastava");
}

TEST_P(ThirdRightTest, DecidedRightsDoNotGoBackToRecorded) {
  const int64_t paket = NewPackage("V");
  const int64_t right = NewRight(paket);
  TTHIRDRIGHT rights(&DM());
  auto status = [&](const std::string& s) {
    return ErrorOf([&] {
      rights.SaveRightStatus(RequestOf({{"IDNETPT", Value(right)}, {"Status", Value(s)}}));
    });
  };
  // From recorded ('V') to refused ('Z') is allowed; going back to 'V' and saving the refused
  // right again are both refused, and the status stays 'Z'.
  EXPECT_EQ(status("Z"), "none");
  EXPECT_NE(status("V"), "none");
  RightValues again = Pledge(paket);
  again.idNetPt = right;
  EXPECT_NE(ErrorOf([&] { rights.SaveRight(again); }), "none");
  EXPECT_EQ(Text("SELECT STATUS FROM NETPT WHERE IDNETPT = :ID", {{"ID", right}}), "Z");
  // An unknown right id gives the generic internal error.
  EXPECT_EQ(ErrorOf([&] {
              rights.SaveRightStatus(RequestOf({{"IDNETPT", Value(424242)}}));
            }),
            "INTERNAL ERROR !");
}

TEST_P(ThirdRightTest, AcceptanceIsOneUnitOfWorkAndRunsOnce) {
  const int64_t paket = NewPackage("V");
  const int64_t right = NewRight(paket);
  AddLine(right, paket, 100, 100);
  AddLine(right, paket, 101, 50);
  ASSERT_EQ(AddShare(right, paket, false, 100), "none");
  auto registerRows = [&] {
    return Count("SELECT COUNT(*) FROM PT") + Count("SELECT COUNT(*) FROM PTVP") +
           Count("SELECT COUNT(*) FROM PTUPR") + Count("SELECT COUNT(*) FROM DOG") +
           Count("SELECT COUNT(*) FROM STO");
  };
  const int64_t before = registerRows();
  const auto accept = [&] {
    return ErrorOf([&] {
      MakeHeadOfficeRights(DM())->Accept(right, paket, RequestOf({{"SFSTO", Value(7)}}), "ANA");
    });
  };
  // A fault at the last step (the package's summary cannot be written) leaves nothing behind.
  Exec("UPDATE NETPAKET SET IDNETPAKET = IDNETPAKET + 100000 WHERE IDNETPAKET = :ID",
       {{"ID", paket}});
  // Points the pending right at the old number, which no package row now carries.
  Exec("UPDATE NETPT SET IDNETPAKET = :ID", {{"ID", paket}});
  // The failed acceptance leaves the register and holdings rows as before, the right still 'V' and
  // without an IDPT.
  EXPECT_NE(accept(), "none");
  EXPECT_EQ(registerRows(), before);
  EXPECT_EQ(Text("SELECT STATUS FROM NETPT WHERE IDNETPT = :ID", {{"ID", right}}), "V");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM NETPT WHERE IDPT IS NOT NULL"), 0);
  // Restores the package number so the next acceptance can succeed.
  Exec("UPDATE NETPAKET SET IDNETPAKET = IDNETPAKET - 100000 WHERE IDNETPAKET = :ID",
       {{"ID", paket + 100000}});

  const std::string first = accept();
  // When the holdings entry or the fee reports itself not implemented, the acceptance must still
  // leave nothing behind before the test is skipped.
  if (first.find("not implemented") != std::string::npos) {
    // Until the holdings entry and the fees are built, the acceptance stops there, whole.
    EXPECT_EQ(registerRows(), before);
    EXPECT_EQ(Text("SELECT STATUS FROM NETPT WHERE IDNETPT = :ID", {{"ID", right}}), "V");
    GTEST_SKIP() << "holdings entry or registration fee not built: " << first;
  }
  EXPECT_EQ(first, "none");
  EXPECT_EQ(Text("SELECT STATUS FROM NETPT WHERE IDNETPT = :ID", {{"ID", right}}), "R");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PT"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM PTVP"), 2);
  const int64_t after = registerRows();
  // A second acceptance is refused with the "already registered" text and adds no rows.
  EXPECT_NE(accept().find("je že vpisana v register"), std::string::npos);
  EXPECT_EQ(registerRows(), after);
}

TEST(ThirdRightRequestNumbers, DecimalsKeepTheirPointAndServerNumbersTheirComma) {
  // Both "." and "," may be the decimal mark: with a comma present, dots are thousands separators
  // ("1.234,5" → 1234.5, "1.2.3,4" → 123.4); several dots alone are separators too ("1.000.000" →
  // 1000000); blanks are trimmed; empty or non-numeric text gives no value.
  const std::vector<std::pair<const char*, std::optional<double>>> cases = {
      {"12.5", 12.5}, {"12,5", 12.5},     {"1.234,5", 1234.5},   {"1.000.000", 1000000}, {"40", 40},
      {" 0.2 ", 0.2}, {"", std::nullopt}, {"abc", std::nullopt}, {"1.2.3,4", 123.4}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseDecimalText(text), expected) << text;
}

TEST(ThirdRightPackageFilter, StatusesBecomeCodesAndOrdersOnlyColumns) {
  // With nothing given the filter is valid and orders by IdNetPT.
  const PackageRightsFilter plain = MakePackageRightsFilter("", "");
  EXPECT_TRUE(plain.valid);
  EXPECT_EQ(plain.orderBy, "IdNetPT");
  // Statuses are single quoted codes split on commas with spaces allowed; order directions come
  // back upper-cased.
  const PackageRightsFilter listed =
      MakePackageRightsFilter("'V', 'Z','R'", "Status desc, IdNetPT");
  EXPECT_TRUE(listed.valid);
  EXPECT_EQ(listed.statuses, (std::vector<std::string>{"V", "Z", "R"}));
  EXPECT_EQ(listed.orderBy, "Status DESC, IdNetPT");
  // Refused: extra SQL, an unquoted or two-letter status, a column not on the list (NZV), an
  // expression, and two directions on one column.
  for (const auto& [statuses, order] :
       std::vector<std::pair<std::string, std::string>>{{"'V' OR 1=1", ""},
                                                        {"V", ""},
                                                        {"'VZ'", ""},
                                                        {"", "NZV"},
                                                        {"", "IdNetPT, 1/0"},
                                                        {"", "IdNetPT ASC DESC"}})
    EXPECT_FALSE(MakePackageRightsFilter(statuses, order).valid) << statuses << " | " << order;
}

// Runs every ThirdRightTest case once per database backend.
RADOD_ON_BOTH_BACKENDS(ThirdRightTest);

}  // namespace
}  // namespace radod::domain::rights
