// Shared set-up of the holdings and registration-fee tests: an installed database on both
// backends with the euro changeover row, instrument kinds, price units, securities (a share,
// a bond quoted in percent, a share in another currency, the home cash position), one
// accounting period, holding events and kinds of right, and a pledge of 100 shares.
#pragma once

#include <string>

#include "domain/domain_fixture.h"
#include "domain/orders/row_values.h"

namespace radod::domain::holdings::testing {

using data::Value;
using domain::testing::Day;

constexpr int64_t kShare = 1, kBond = 2, kForeignShare = 3, kCash = 900;
constexpr int64_t kContract = 100, kCustody = 300;
constexpr int64_t kPledgeKind = 1, kReleaseKind = 2;
constexpr int64_t kRight = 50, kLine = 501, kPledgeRequest = 70;

class HoldingsDbTest : public domain::testing::DomainDbTest {
 protected:
  void SetUp() override {
    DomainDbTest::SetUp();
    if (IsSkipped()) return;
    Exec(
        "INSERT INTO EUROOBD (OZNAKA, DANOD, SFVLTFROM, SFVLTTO, SFVPFROM, TCJVLTFAKTOR) VALUES "
        "('ES', :D, 'E', 'S', 900, 1)",
        {{"D", Day(2007, 1, 1)}});
    Exec("INSERT INTO FIN (SFFIN, NZV, SFLST, SFFIS) VALUES ('D', 'Delnice', 'A', 'P')");
    Exec("INSERT INTO FIN (SFFIN, NZV, SFLST, SFFIS) VALUES ('O', 'Obveznice', 'D', 'P')");
    Exec("INSERT INTO FIN (SFFIN, NZV, SFLST, SFFIS) VALUES ('G', 'Denar', 'A', 'G')");
    for (const char* unit : {"E", "%", "U"})
      Exec("INSERT INTO SIF (SSF, SIF, KRT, NZV, AKT) VALUES ('ENT', :S, :S, :S, 'D')",
           {{"S", unit}});
    Security(kShare, "KRKG", "D", "E", "E", 0);
    Security(kBond, "RS21", "O", "%", "E", 1000);
    Security(kForeignShare, "MSFT", "D", "U", "U", 0);
    Security(kCash, "EUR", "G", "E", "E", 0);
    Exec("INSERT INTO OBD (IDOBD, DAN) VALUES (1, :D)", {{"D", Day(2026, 1, 1)}});
    Event(10, "y", "P");
    Event(11, "Y", "P");
    Event(12, "y", "G");
    Event(13, "Y", "G");
    Exec("INSERT INTO SFPT (SFPT, NZV, AKT, SFTP3) VALUES (1, 'Zastava', 'D', 'Z')");
    Exec("INSERT INTO SFPT (SFPT, NZV, AKT, SFTP3) VALUES (2, 'Sprostitev', 'D', 'Y')");
    Exec("INSERT INTO USR (USR, SFOSB, SFBRK, SFORG, AKT) VALUES ('ANA', 1, 7, 1, 'D')");
    // The register right: a pledge of 100 shares, and the accepted request that made it.
    Exec(
        "INSERT INTO PT (IDPT, SFDJV, IDPOG, IDPOGDPT, DAN, DANKNZ, SFPT, IZBRIS, "
        "NACINOBRACUNASTO) VALUES (50, 'N', 100, 300, :D, :D, 1, 'N', 'F')",
        {{"D", Day(2026, 5, 4)}});
    Exec("INSERT INTO PTVP (IDPTVP, IDPT, SFVP, IDPOGDPT, LOT) VALUES (501, 50, 1, 300, 100)");
    Request(kPledgeRequest, kPledgeKind, "N", std::nullopt);
  }

  void Security(int64_t sfVp, const char* krt, const char* sfFin, const char* unit,
                const char* currency, double nominal) {
    Exec(
        "INSERT INTO SFVP (SFVP, SFFIN, SFGLVENT, SFVLN, KRT, NZV, GLVNMN, SFVLTNMN, ISIN) VALUES "
        "(:V, :F, :U, '0', :K, :K, :N, :C, :K)",
        {{"V", sfVp}, {"F", sfFin}, {"U", unit}, {"K", krt}, {"N", nominal}, {"C", currency}});
  }

  void Event(int64_t sfDog, const char* sfPdg, const char* sfFis) {
    Exec(
        "INSERT INTO SFDOG (SFDOG, NZV, SFPDG, SFDJV, SFFIS, AKT) VALUES (:D, 'dogodek', :P, 'N', "
        ":F, 'D')",
        {{"D", sfDog}, {"P", sfPdg}, {"F", sfFis}});
  }

  // A pending request on the register right: kind, IZBRIS and the day of a release.
  void Request(int64_t idNetPt, int64_t sfPt, const char* izbris, std::optional<DateTime> day) {
    Exec(
        "INSERT INTO NETPT (IDNETPT, SFDJV, IDPOG, IDPOGDPT, DAN, DANKNZ, SFPT, NACINOBRACUNASTO, "
        "IZBRIS, DANIZBRISA, IDNETPAKET, STATUS, IDPT) VALUES (:ID, 'N', 100, 300, :D, :D, :PT, "
        "'F', :IZ, :DI, 1, 'R', 50)",
        {{"ID", idNetPt},
         {"D", Day(2026, 5, 4)},
         {"PT", sfPt},
         {"IZ", izbris},
         {"DI", day ? Value(*day) : Value()}});
  }

  double Number(const std::string& sql, data::db::ParamList params = {}) {
    data::db::Query q(dm_->dbKiv(), sql);
    q.Set(params).Open();
    return q.Next() ? orders::FloatOf(q.Get(size_t{0})) : 0;
  }
};

}  // namespace radod::domain::holdings::testing
