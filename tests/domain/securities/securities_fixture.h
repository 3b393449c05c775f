// A small market of securities for the securities tests: a domestic market, a foreign market
// with a default partner, a fund market, market 8 with price steps, issuers, listings, prices
// and fund data.
#pragma once

#include "domain/domain_fixture.h"

namespace radod::domain::testing {

// Builds the shared data for the securities tests on top of DomainDbTest: two issuers, three
// instrument kinds, four markets, one currency and eight securities, with their listings, fund
// prices, fund data, two valuation records and four price steps. SetUp runs the base SetUp first
// and inserts nothing when the base skipped the test. AddSecurity, Listing and AddPackage bind
// their arguments as values. SetUp builds the fixed data with them, and derived tests call them
// after SetUp to add rows of their own.
class SecuritiesTest : public DomainDbTest {
 protected:
  void SetUp() override {
    DomainDbTest::SetUp();
    // When the base SetUp skipped the test, none of the inserts below run.
    if (IsSkipped()) return;
    Exec("INSERT INTO OSB (SFOSB, NZV, IME) VALUES (10, 'Izdajatelj', 'd.d.')");
    Exec("INSERT INTO OSB (SFOSB, NZV) VALUES (11, 'Sklad 100% d.o.o.')");
    Exec("INSERT INTO FIN (SFFIN, NZV, SFLST, SFFIS) VALUES ('D', 'Delnica', 'L', 'P')");
    Exec("INSERT INTO FIN (SFFIN, NZV, SFLST, SFFIS) VALUES ('O', 'Obveznica', 'D', 'G')");
    Exec("INSERT INTO FIN (SFFIN, NZV, SFLST, SFFIS) VALUES ('T', 'Točka sklada', 'S', 'P')");
    Exec("INSERT INTO FIS (SFFIS, NZV) VALUES ('P', 'Lastniški')");
    // Market 1 has no default partner and TRG_VELJAVNOST 30. Market 2 has default partner 900 and
    // 10, which the tests read back as GetDefaultPartner's fallback and as a security's
    // TRG_VELJAVNOST.
    Exec(
        "INSERT INTO TRG (SFTRG, SFTRZ, SFDRZTRG, NZV, KRT, DEFAULTIDPOGPSR, TRG_VELJAVNOST) "
        "VALUES "
        "(1, 'B', 'S', 'Ljubljanska borza', 'LJSE', NULL, 30)");
    Exec(
        "INSERT INTO TRG (SFTRG, SFTRZ, SFDRZTRG, NZV, KRT, DEFAULTIDPOGPSR, TRG_VELJAVNOST) "
        "VALUES "
        "(2, 'B', 'T', 'Borza Frankfurt', 'XETR', 900, 10)");
    // Market 3 holds the funds, and its SFTRZ 'S' differs from the 'B' of markets 1 and 2.
    Exec(
        "INSERT INTO TRG (SFTRG, SFTRZ, SFDRZTRG, NZV, KRT) VALUES (3, 'S', 'S', 'Skladi', 'SKL')");
    // Market 8 is the only market with SFTRZ '3', the value OnlyTypeThreeMarkets is tested
    // against.
    Exec(
        "INSERT INTO TRG (SFTRG, SFTRZ, SFDRZTRG, NZV, KRT) VALUES (8, '3', 'T', 'Trg osem', "
        "'T8')");
    Exec("INSERT INTO VLT (SFVLT, KRT) VALUES ('E', 'EUR')");
    // Securities: 1 domestic share, 2 foreign share, 3 fund open, 4 fund closed, 5 matured,
    // 6 not shown, 7 on market 8 (bond priced in %), 8 domestic with an "_" in its ticker.
    AddSecurity(1, "KRKG", "Krka", "D", 10);
    AddSecurity(2, "SAP", "SAP SE", "D", 10);
    AddSecurity(3, "SKLA", "Sklad A", "T", 11);
    AddSecurity(4, "SKLB", "Sklad B", "T", 11);
    AddSecurity(5, "OLD", "Zapadla", "D", 10);
    // The maturity date is the day before the tests' today, so security 5 is absent from the
    // current lists although it is listed on market 1.
    Exec("UPDATE SFVP SET ZPDVP = :D WHERE SFVP = 5", {{"D", Day(2026, 6, 2)}});
    AddSecurity(6, "HIDE", "Skrita", "D", 10);
    // NETPRIKAZ 'N' keeps security 6 out of every list the tests read, although it has a listing.
    Exec("UPDATE SFVP SET NETPRIKAZ = 'N' WHERE SFVP = 6");
    AddSecurity(7, "RS99", "Obveznica 99", "O", 10);
    // SFGLVENT '%' ties the bond to the '%' price steps of KTCKORAK, and the ISIN links it to the
    // FIXSECLIST rows that some tests add.
    Exec("UPDATE SFVP SET SFGLVENT = '%', ISIN = 'SI0000000099' WHERE SFVP = 7");
    AddSecurity(8, "K_RK", "Krka_2", "D", 10);
    // Arguments are SFKTC, security, market, start and an optional end. Security 4 gets no
    // listing, so it appears only through its fund price.
    Listing(1, 1, 1, Day(2020, 1, 1));
    Listing(2, 2, 2, Day(2020, 1, 1));
    Listing(3, 5, 1, Day(2020, 1, 1));
    Listing(4, 6, 1, Day(2020, 1, 1));
    Listing(5, 7, 8, Day(2020, 1, 1));
    Listing(6, 8, 1, Day(2020, 1, 1));
    // Security 1's listing on market 2 still counts for its derived fields, but not for the
    // tradable list of market 2.
    Listing(7, 1, 2, Day(2020, 1, 1), Day(2026, 6, 2));  // ended yesterday
    Listing(8, 3, 3, Day(2020, 1, 1));
    // Prices for funds 3 and 4 on market 3 are what GetPricedList finds. DAN and DANSPR share the
    // one bound value.
    Exec("INSERT INTO TCN (IDTCN, SFTRG, SFVP, DAN, DANSPR) VALUES (1, 3, 3, :D, :D)",
         {{"D", Day(2026, 6, 1)}});
    Exec("INSERT INTO TCN (IDTCN, SFTRG, SFVP, DAN, DANSPR) VALUES (2, 3, 4, :D, :D)",
         {{"D", Day(2026, 6, 1)}});
    // Fund 3 has STOPNKP 'N' and fund 4 has 'D'. The tests expect only fund 3 in the open lists,
    // and its PVZIN of 1.5 comes back as PVZINLKP.
    Exec(
        "INSERT INTO SFVPSKL (SFVP, PVZIN, PVZOUT, SPIZJ, SFVRSSKL, STOPNKP) VALUES (3, 1.5, 0.5, "
        "'IZJ', 'M', 'N')");
    Exec(
        "INSERT INTO SFVPSKL (SFVP, PVZIN, PVZOUT, SPIZJ, SFVRSSKL, STOPNKP) VALUES (4, 2, 1, "
        "'IZJ', 'O', 'D')");
    // Valuation records exist only for security 7 on market 8 and security 1 on market 1, so
    // GetActiveMarket gives security 2 market 0.
    Exec("INSERT INTO VPKRO (SFVP, DAN, SFTRGVRD) VALUES (7, :D, 8)", {{"D", Day(2020, 1, 1)}});
    Exec("INSERT INTO VPKRO (SFVP, DAN, SFTRGVRD) VALUES (1, :D, 1)", {{"D", Day(2020, 1, 1)}});
    // Rows 1, 2 and 4 are of type '%' and row 3 is of type 'V'. Row 4 ends the day before today,
    // so the steps of security 7 start at 0 and 100.
    Exec("INSERT INTO KTCKORAK (IDKTCKORAK, TIPGLVENT, TCJOD, KORAK) VALUES (1, '%', 100, 0.05)");
    Exec("INSERT INTO KTCKORAK (IDKTCKORAK, TIPGLVENT, TCJOD, KORAK) VALUES (2, '%', 0, 0.01)");
    Exec("INSERT INTO KTCKORAK (IDKTCKORAK, TIPGLVENT, TCJOD, KORAK) VALUES (3, 'V', 0, 0.1)");
    Exec(
        "INSERT INTO KTCKORAK (IDKTCKORAK, TIPGLVENT, TCJOD, KORAK, VELJADOINC) VALUES (4, '%', "
        "50, 1, :D)",
        {{"D", Day(2026, 6, 2)}});
  }

  // Every security gets NETPRIKAZ 'D', currency 'E' and the same CFI. SetUp then changes single
  // columns with UPDATE.
  void AddSecurity(int sfVp, const std::string& krt, const std::string& nzv,
                   const std::string& sfFin, int issuer) {
    Exec(
        "INSERT INTO SFVP (SFVP, SFOSBIZD, SFFIN, KRT, NZV, NETPRIKAZ, SFVLTNMN, CFI) VALUES "
        "(:V, :I, :F, :K, :N, 'D', 'E', 'ESVUF ')",
        {{"V", sfVp}, {"I", issuer}, {"F", sfFin}, {"K", krt}, {"N", nzv}});
  }
  // Without an end date, a default data::Value is bound as DANPRK.
  void Listing(int sfKtc, int sfVp, int sfTrg, DateTime from,
               std::optional<DateTime> to = std::nullopt) {
    Exec("INSERT INTO KTC (SFKTC, SFVP, SFTRG, DAN, DANPRK) VALUES (:K, :V, :T, :D, :P)",
         {{"K", sfKtc},
          {"V", sfVp},
          {"T", sfTrg},
          {"D", from},
          {"P", to ? data::Value(*to) : data::Value()}});
  }
  // Adds a package with status '0' and the given POGDMC and POGTT flags. idPog defaults to 0 for a
  // package tied to no contract.
  void AddPackage(int id, const std::string& pogDmc, const std::string& pogTT, int idPog = 0) {
    Exec(
        "INSERT INTO NETPAKET (IDNETPAKET, USR, STATUS, POGDMC, POGTT, IDPOG) VALUES (:I, 'MARKO', "
        "'0', :D, :T, :P)",
        {{"I", id}, {"D", pogDmc}, {"T", pogTT}, {"P", idPog}});
  }
};

}  // namespace radod::domain::testing
