// Shared set-up of the package and order tests: an installed database on both backends, a
// branch clerk's connection module (with a side connection), the process settings, and a
// client with a contract, securities and markets to order.
#pragma once

#include <memory>
#include <string>

#include "common/clock.h"
#include "common/errors.h"
#include "data/pool/tdm.h"
#include "datapacket/packet_reader.h"
#include "domain/orders/net_nrc_bodm.h"
#include "domain/orders/net_paket_bodm.h"
#include "domain/orders/row_values.h"
#include "settings/process_settings.h"
#include "support/db_backends.h"

namespace radod::domain::orders::testing {

using data::Value;

// Each test starts from an installed database seeded in SetUp. Test code reaches the seeded data
// either through DM(), the clerk's connection module, or through the Exec, Scalar and Text helpers
// that run SQL on Db().
class OrdersDbTest : public radod::testing::InstalledDbTest {
 protected:
  void SetUp() override {
    InstalledDbTest::SetUp();
    // When the base set-up skipped the test, nothing is seeded and dm_ stays null, so DM() must
    // not be used.
    if (IsSkipped()) return;
    // Settings are installed before the connection module is built, and TearDown clears them
    // again.
    settings::InstallProcessSettings(settings::TIniSet{}, false, settings::TEuroChangeover{});
    // The module acts as user ANA of branch 2 in application "P". The USR row below matches these
    // values, and new packages record them as USR and SFORG.
    dm_ = NewDM("ANA", 2, "P");
    // The branch code PE12 is what new contract numbers start with, as in "PE12-2024/58" in the
    // package tests.
    Exec("INSERT INTO ORG (SFORG, KRT, NZV) VALUES (2, 'PE12', 'Poslovalnica')");
    Exec(
        "INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, KRTBNK, SFSGS) VALUES (10, 'Novak', 'Ana', 'F', "
        "'K10', 'P')");
    // Contract 20 of client 10 is the default contract of NewPackage.
    Exec("INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRT) VALUES (20, 10, 'N', 'T-20')");
    Exec(
        "INSERT INTO TRG (SFTRG, SFTRZ, SFDRZTRG, NZV, TRG_VELJAVNOST) VALUES (1, '2', 'S', "
        "'Ljubljana', 30)");
    Exec(
        "INSERT INTO TRG (SFTRG, SFTRZ, SFDRZTRG, NZV, TRG_VELJAVNOST) VALUES (8, '2', 'D', "
        "'Xetra', 90)");
    Exec("INSERT INTO VLT (SFVLT, KRT, DEC) VALUES ('E', 'EUR', 2)");
    Exec(
        "INSERT INTO SFVP (SFVP, KRT, NZV, SFVLTNMN, SFGLVENT) VALUES (100, 'KRKG', 'Krka', 'E', "
        "'V')");
    Exec(
        "INSERT INTO SFVP (SFVP, KRT, NZV, SFVLTNMN, SFGLVENT) VALUES (101, 'SAP', 'SAP', 'E', "
        "'V')");
    Exec(
        "INSERT INTO SFVP (SFVP, KRT, NZV, SFVLTNMN, SFGLVENT) VALUES (102, 'SKLAD', 'Sklad', 'E', "
        "'V')");
    // Links securities 100 and 101 to markets 1 and 8 from a day long past, so they count as
    // traded on any day a test uses.
    Exec("INSERT INTO KTC (SFKTC, SFVP, SFTRG, DAN) VALUES (1, 100, 1, :D)",
         {{"D", DateTime::FromDate(2000, 1, 1)}});
    Exec("INSERT INTO KTC (SFKTC, SFVP, SFTRG, DAN) VALUES (2, 101, 8, :D)",
         {{"D", DateTime::FromDate(2000, 1, 1)}});
    Exec("INSERT INTO VPKRO (SFVP, DAN, SFTRGVRD) VALUES (101, :D, 8)",
         {{"D", DateTime::FromDate(2000, 1, 1)}});
    Exec("INSERT INTO USR (USR, SFOSB, SFORG, GSLNAP, AKT) VALUES ('ANA', 10, 2, 0, 'D')");
  }
  void TearDown() override {
    // Releases the module first, then clears the settings and any clock a test set, and only then
    // lets the base class tear the database down.
    dm_.reset();
    settings::ClearProcessSettings();
    Clock::SetForTest(std::nullopt);
    InstalledDbTest::TearDown();
  }

  // A connection module of its own, with the caller context of a user.
  std::unique_ptr<data::pool::TDM> NewDM(const std::string& usr, int64_t sfOrg,
                                         const std::string& sfApp) {
    // The module gets an open main connection and a callback that opens a fresh connection each
    // time a side connection is needed.
    auto dm = std::make_unique<data::pool::TDM>(Database().Connect(),
                                                [this] { return Database().Connect(); });
    dm->Usr = usr;
    dm->SfOrg = sfOrg;
    dm->SfApp = sfApp;
    return dm;
  }
  data::pool::TDM& DM() { return *dm_; }

  // Returns the affected row count; SetSetting relies on it to tell whether the key already
  // existed.
  int64_t Exec(const std::string& sql, data::db::ParamList params = {}) {
    return Db().Execute(sql, params);
  }
  Value Scalar(const std::string& sql, data::db::ParamList params = {}) {
    data::db::Query q(Db(), sql);
    q.Set(params).Open();
    // Returns the first column of the first row, or a null Value when the query returns nothing.
    return q.Next() ? q.Get(size_t{0}) : Value();
  }
  std::string Text(const std::string& sql, data::db::ParamList params = {}) {
    return TextOf(Scalar(sql, params));
  }
  void SetSetting(const std::string& key, const std::string& value) {
    // Updates the key, and inserts it only when no row matched.
    if (Exec("UPDATE INISET SET VREDNOST = :V WHERE KLJUC = :K", {{"V", value}, {"K", key}}) == 0)
      Exec("INSERT INTO INISET (KLJUC, VREDNOST) VALUES (:K, :V)", {{"K", key}, {"V", value}});
  }

  // A package of the client on the contract, saved with the given status.
  int64_t NewPackage(const std::string& status = "V", int64_t idPog = 20) {
    // Creates the package row, then saves client 10, the contract and the status with the "SAVE"
    // action in a second call.
    TNETPaketBODM packages(&DM());
    const int64_t id = packages.NewPaket();
    packages.SavePaket(RequestOf({{"IdNetPaket", Value(id)},
                                  {"SfOsb", Value(10)},
                                  {"IdPog", Value(idPog)},
                                  {"Status", Value(status)}}),
                       "SAVE");
    return id;
  }
  // An entered order of the package: a new row saved with the given fields.
  int64_t NewEnteredOrder(int64_t idNetPaket, const std::string& trans,
                          std::vector<std::pair<std::string, Value>> fields) {
    TNETNRCBODM orders(&DM());
    const int64_t id = orders.NewOrder(idNetPaket, trans);
    // Puts the id and status "V" ahead of the caller's fields before saving the new row.
    fields.insert(fields.begin(), {{"IdNetNrc", Value(id)}, {"Status", Value("V")}});
    orders.SaveOrder(RequestOf(fields));
    return id;
  }
  std::string Send(int64_t idNetPaket) {
    // Tries to move the package to "P" with the "SEND" action. Returns the error text, or "none"
    // when the send succeeds.
    return ErrorOf([&] {
      TNETPaketBODM(&DM()).SavePaket(
          RequestOf({{"IdNetPaket", Value(idNetPaket)}, {"Status", Value("P")}}), "SEND");
    });
  }

  // "name: text" of the RadodError a call raises, or "none".
  template <typename Call>
  static std::string ErrorOf(Call&& call) {
    // Only RadodError is caught, and its what() text is returned. Any other exception escapes and
    // fails the test.
    try {
      call();
    } catch (const RadodError& e) {
      return std::string(e.what());
    }
    return "none";
  }

 private:
  // Owned by the fixture and built in SetUp, so each test gets a module of its own.
  std::unique_ptr<data::pool::TDM> dm_;
};

}  // namespace radod::domain::orders::testing
