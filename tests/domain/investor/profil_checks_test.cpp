// The checks before an order and the suitability of a security, on both backends: profile
// validity, LEI validity (month ends included) and the suitable instrument groups.
#include <gtest/gtest.h>

#include "domain/investor/month_arithmetic.h"
#include "domain/investor/profil_errors.h"
#include "domain/investor/profil_fixture.h"

namespace radod::domain::investor::testing {
namespace {

// Clients 10 and 12 come from InsertProfilConfiguration. Contract 101 lets the LEI checks of
// client 12 run by contract, and 102 with activity X is the one those checks skip.
class ProfilChecks : public ProfilTest {
 protected:
  void SetUp() override {
    ProfilTest::SetUp();
    // A skipped backend has no database, so no contracts are written.
    if (IsSkipped()) return;
    // Contracts: 100 of client 10 with activity "N", 101 of client 12 with "N", 102 of client 12
    // with "X", 103 of client 12 without an activity.
    Exec(
        "INSERT INTO POG (IDPOG, SFOSB, SFDJV) VALUES (100, 10, 'N'), (101, 12, 'N'), (102, 12, "
        "'X'), (103, 12, "
        "NULL)");
  }
  // A questionnaire of the client, valid until the date (none when null), made current.
  void GiveQuestionnaire(int64_t sfOsb, Value validUntil) {
    // Client 10 gets questionnaire 510, which the suitability test names directly. A second call
    // for the same client needs the earlier row deleted first, as the profile test does.
    const int64_t id = 500 + sfOsb;
    Exec("INSERT INTO OSB_VPRASALNIK (ID_VPRASALNIK, SFOSB, DATVELJAVNOSTI) VALUES (:I, :S, :D)",
         {{"I", id}, {"S", sfOsb}, {"D", validUntil}});
    // Pointing OSB.ID_VPRASALNIK at the new row is what makes it the client's current
    // questionnaire.
    Exec("UPDATE OSB SET ID_VPRASALNIK = :I WHERE SFOSB = :S", {{"I", id}, {"S", sfOsb}});
  }
};

// "kind: text" of the check's outcome, or "none".
template <typename Call>
std::string Outcome(Call&& call) {
  // Any exception other than the three caught below passes through and fails the test.
  try {
    call();
  } catch (const EProfilWarningError& e) {
    return std::string("profile warning: ") + e.what();
  } catch (const ELEIWarningError& e) {
    return std::string("LEI warning: ") + e.what();
  } catch (const ELEIError& e) {
    return std::string("LEI error: ") + e.what();
  }
  return "none";
}

TEST_P(ProfilChecks, ProfileValidityAgainstTheReferenceDay) {
  const DateTime today = Clock::Today();
  const std::string opening = "profile warning: Oseba Marko Horvat (bančna šifra 100001) nima ";
  // A validity date covers its whole day. Validity until today with an order an hour into today
  // passes. An order day before today is checked as today, so validity ending yesterday still
  // warns for an order three days back.
  const struct {
    const char* name;
    bool questionnaire;
    Value validUntil;
    DateTime orderDay;
    std::string outcome;
  } cases[] = {
      {"no questionnaire", false, Value(), today, opening + "izpolnjenega profila vlagatelja."},
      {"no validity date", true, Value(), today, opening + "veljavnega profila vlagatelja."},
      {"valid until yesterday", true, Value(today.AddDays(-1)), today,
       opening + "veljavnega profila vlagatelja (profil veljaven do " +
           FormatDateTime("dd.mm.yyyy", today.AddDays(-1)) + ")."},
      {"valid until today", true, Value(today), today.AddSeconds(3600), "none"},
      {"order in the future after the validity", true, Value(today.AddDays(5)),
       today.AddDays(6).AddSeconds(60),
       opening + "veljavnega profila vlagatelja (profil veljaven do " +
           FormatDateTime("dd.mm.yyyy", today.AddDays(5)) + ")."},
      {"order in the future within the validity", true, Value(today.AddDays(5)),
       today.AddDays(5).AddSeconds(60), "none"},
      {"order day in the past: today counts", true, Value(today.AddDays(-1)), today.AddDays(-3),
       opening + "veljavnega profila vlagatelja (profil veljaven do " +
           FormatDateTime("dd.mm.yyyy", today.AddDays(-1)) + ")."},
  };
  // The pointer is cleared before the questionnaires are deleted, so no OSB row is left referring
  // to a removed one.
  for (const auto& c : cases) {
    Exec("UPDATE OSB SET ID_VPRASALNIK = NULL");
    Exec("DELETE FROM OSB_VPRASALNIK");
    if (c.questionnaire) GiveQuestionnaire(10, c.validUntil);
    // The same outcome is expected by person (client 10, no contract) and by contract 100 of
    // client 10. Contract 100's activity N appears in both "N" and "NP".
    EXPECT_EQ(
        Outcome([&] { Profil().CheckProfilVeljavnost(0, 10, "N", true, false, "N", c.orderDay); }),
        c.outcome)
        << c.name;
    EXPECT_EQ(Outcome([&] {
                Profil().CheckProfilVeljavnost(100, 0, "N", true, false, "NP", c.orderDay);
              }),
              c.outcome)
        << c.name << " (by contract)";
  }
}

TEST_P(ProfilChecks, ProfileCheckIsSkippedWhenOffExemptOrForOtherActivities) {
  const DateTime today = Clock::Today();
  const std::string missing =
      "profile warning: Oseba Marko Horvat (bančna šifra 100001) nima izpolnjenega profila "
      "vlagatelja.";
  // The check runs only when enabled and the contract's activity is one of the characters of
  // activities. An exemption counts only with sfPro "P": an exempt "N" still gets the warning.
  const struct {
    const char* name;
    int64_t idPog;
    std::string sfPro;
    bool enabled, exempt;
    std::string activities, outcome;
  } cases[] = {
      {"switched off", 100, "N", false, false, "N", "none"},
      {"professional exempt", 100, "P", true, true, "N", "none"},
      {"exemption for another category", 100, "N", true, true, "N", missing},
      {"activity not listed", 100, "N", true, false, "KO", "none"},
      {"activity listed", 100, "N", true, false, "KNO", missing},
      {"no such contract", 999, "N", true, false, "N",
       "profile warning: Napaka pri iskanju podatkov o profilu vlagatelja za pogodbo IdPog = 999"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Outcome([&] {
                Profil().CheckProfilVeljavnost(c.idPog, 10, c.sfPro, c.enabled, c.exempt,
                                               c.activities, today);
              }),
              c.outcome)
        << c.name;
  // An unknown person raises a warning naming the SfOsb, just as an unknown contract names the
  // IdPog.
  EXPECT_EQ(
      Outcome([&] { Profil().CheckProfilVeljavnost(0, 77, "N", true, false, "N", today); }),
      "profile warning: Napaka pri iskanju podatkov o profilu vlagatelja za osebo SfOsb = 77");
  // A contract without an activity is not one of the allowed activities, whatever they are.
  Exec("UPDATE POG SET SFOSB = 10 WHERE IDPOG = 103");
  // "NX" lists both N and X, yet contract 103 with a null activity is still not checked.
  EXPECT_EQ(Outcome([&] { Profil().CheckProfilVeljavnost(103, 0, "N", true, false, "NX", today); }),
            "none");
}

TEST_P(ProfilChecks, LeiValidityOfLegalPersons) {
  const DateTime march15 = DateTime::FromDate(2027, 3, 15);
  Exec("UPDATE OSB SET LEI = '5299000J2N45DDNE4Y28', LEI_VELJAVNOST = :D WHERE SFOSB = 12",
       {{"D", march15}});
  const std::string name = "Trgovina d.o.o.";
  const std::string plain =
      "LEI warning: Veljavnost LEI kode za osebo " + name + " poteče 15.03.2027.";
  const std::string beforeDeadline = "LEI warning: Veljavnost LEI kode za osebo " + name +
                                     " poteče 15.03.2027 - pred rokom naročila.";
  // The order day plus months is compared with the validity of 15 March 2027. 15 September plus 6
  // months lands exactly on it and passes, and 16 September passes it and warns. With no months, a
  // deadline after the validity gives the "pred rokom" warning. A deadline on the validity day
  // does not, but 1 January plus 24 months gives the plain one. An order on the validity day
  // passes, and one after it is an error.
  const struct {
    const char* name;
    int64_t idPog;
    int months;
    std::optional<DateTime> deadline;
    DateTime orderDay;
    std::string outcome;
  } cases[] = {
      {"six months reach the validity exactly", 101, 6, std::nullopt,
       DateTime::FromDate(2026, 9, 15), "none"},
      {"six months pass the validity", 101, 6, std::nullopt,
       DateTime::FromDate(2026, 9, 16).AddSeconds(50), plain},
      {"no months", 101, 0, std::nullopt, DateTime::FromDate(2027, 3, 1), "none"},
      {"deadline after the validity", 101, 0, DateTime::FromDate(2027, 3, 16),
       DateTime::FromDate(2026, 1, 1), beforeDeadline},
      {"deadline on the validity day", 101, 24, DateTime::FromDate(2027, 3, 15),
       DateTime::FromDate(2027, 1, 1), plain},
      {"order on the validity day", 101, 0, std::nullopt, march15.AddSeconds(7200), "none"},
      {"order after the validity", 101, 6, std::nullopt, DateTime::FromDate(2027, 3, 16),
       "LEI error: LEI koda za osebo " + name + " je bila veljavna do 15.03.2027."},
      {"activity X is not checked", 102, 6, std::nullopt, DateTime::FromDate(2027, 3, 16), "none"},
      {"without a contract: an open contract counts", 0, 6, std::nullopt,
       DateTime::FromDate(2026, 9, 16), plain},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Outcome([&] {
                Profil().CheckLeiVeljavnost(c.idPog, 12, c.months, c.deadline, c.orderDay);
              }),
              c.outcome)
        << c.name;

  // 31 August plus 6 months ends on the last day of February.
  Exec("UPDATE OSB SET LEI_VELJAVNOST = :D WHERE SFOSB = 12",
       {{"D", DateTime::FromDate(2027, 2, 28)}});
  // IncMonth turns 31 August plus 6 into 28 February 2027, which equals the validity, so there is
  // no warning.
  EXPECT_EQ(Outcome([&] {
              Profil().CheckLeiVeljavnost(101, 12, 6, std::nullopt,
                                          DateTime::FromDate(2026, 8, 31));
            }),
            "none");
  Exec("UPDATE OSB SET LEI_VELJAVNOST = :D WHERE SFOSB = 12",
       {{"D", DateTime::FromDate(2027, 2, 27)}});
  // With validity a day earlier, the same order now warns.
  EXPECT_EQ(Outcome([&] {
              Profil().CheckLeiVeljavnost(101, 12, 6, std::nullopt,
                                          DateTime::FromDate(2026, 8, 31));
            }),
            "LEI warning: Veljavnost LEI kode za osebo " + name + " poteče 27.02.2027.");
}

TEST_P(ProfilChecks,
       LeiCheckSkipsNaturalPersonsAndClientsWithoutOpenContractsAndReportsMissingData) {
  // Client 10 is the natural person and client 12 the legal one, both as configured by the
  // fixture.
  const DateTime day = DateTime::FromDate(2026, 10, 1);
  // A natural person is never checked, even without a LEI.
  EXPECT_EQ(Outcome([&] { Profil().CheckLeiVeljavnost(100, 10, 6, std::nullopt, day); }), "none");
  // Without a LEI.
  EXPECT_EQ(Outcome([&] { Profil().CheckLeiVeljavnost(101, 12, 6, std::nullopt, day); }),
            "LEI error: LEI koda za osebo Trgovina d.o.o. ni veljavna.");
  // A LEI without its validity date shows the zero date.
  Exec("UPDATE OSB SET LEI = '5299000J2N45DDNE4Y28' WHERE SFOSB = 12");
  // With idPog 0 the client's open contracts decide whether the check runs at all.
  EXPECT_EQ(Outcome([&] { Profil().CheckLeiVeljavnost(0, 12, 6, std::nullopt, day); }),
            "LEI error: LEI koda za osebo Trgovina d.o.o. je bila veljavna do 30.12.1899.");
  // Only contracts of activity X, or contracts closed by the order day: not checked.
  Exec("UPDATE POG SET SFDJV = 'X' WHERE IDPOG = 103");
  // Now 102 and 103 have activity X and 101 closes on the order day, so no contract of the client
  // counts on that day.
  Exec("UPDATE POG SET DANPRP = :D WHERE IDPOG = 101", {{"D", day}});
  EXPECT_EQ(Outcome([&] { Profil().CheckLeiVeljavnost(0, 12, 6, std::nullopt, day); }), "none");
  // A day earlier, contract 101 is still open, so the check runs again.
  EXPECT_NE(Outcome([&] { Profil().CheckLeiVeljavnost(0, 12, 6, std::nullopt, day.AddDays(-1)); }),
            "none");
}

TEST_P(ProfilChecks, SuitabilityOfASecurityFollowsTheGroupsOfTheCurrentQuestionnaire) {
  // Security 101 is in group 1, 102 in group 2, and 103 in no group.
  Exec("INSERT INTO SFVP (SFVP, ID_SKUPINE_FIN) VALUES (101, 1), (102, 2), (103, NULL)");
  // Without any questionnaire every security suits.
  EXPECT_TRUE(Profil().GetUstreznostVp(10, 101));
  // The questionnaire gets id 510 (500 + 10), to which the result row below refers.
  GiveQuestionnaire(10, Value());
  Exec(
      "INSERT INTO OSB_VPRASALNIK_REZULTAT (ID_OVR_REZULTAT, ID_VPRASALNIK, ID_SKUPINE_FIN) VALUES "
      "(1, 510, 2)");
  // With a current questionnaire, only securities of its result groups suit. A security in no
  // group does not suit, and an unknown security number such as 999 does.
  const struct {
    int64_t sfVp;
    bool suits;
  } cases[] = {{102, true}, {101, false}, {103, false}, {999, true}};
  for (const auto& c : cases) EXPECT_EQ(Profil().GetUstreznostVp(10, c.sfVp), c.suits) << c.sfVp;
}

// IncMonth keeps the day unless the target month is shorter, and then takes its last day. So 31
// August 2027 + 6 gives 29 February 2028 in the leap year, and 31 March − 1 gives 28 February. 30
// November 2026 + 14 crosses two year ends to 30 January 2028.
TEST(MonthArithmetic, KeepsTheDayOrTakesTheMonthsLastDay) {
  const struct {
    DateTime from;
    int months;
    DateTime to;
  } cases[] = {{DateTime::FromDate(2026, 8, 31), 6, DateTime::FromDate(2027, 2, 28)},
               {DateTime::FromDate(2027, 8, 31), 6, DateTime::FromDate(2028, 2, 29)},
               {DateTime::FromDate(2026, 9, 15), 6, DateTime::FromDate(2027, 3, 15)},
               {DateTime::FromDate(2026, 3, 31), -1, DateTime::FromDate(2026, 2, 28)},
               {DateTime::FromDate(2026, 11, 30), 14, DateTime::FromDate(2028, 1, 30)}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy", IncMonth(c.from, c.months)),
              FormatDateTime("dd.mm.yyyy", c.to));
}

RADOD_ON_BOTH_BACKENDS(ProfilChecks);

}  // namespace
}  // namespace radod::domain::investor::testing
