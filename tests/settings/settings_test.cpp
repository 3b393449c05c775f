// The settings store on both backends: the process-wide IniSet with its typed reads and
// defaults, the live per-call reader, the INI row, the euro changeover and the loading at
// pool start.
#include <gtest/gtest.h>

#include "common/errors.h"
#include "data/bo/test_tables.h"
#include "datapacket/packet_reader.h"
#include "settings/euroobd_bodm.h"
#include "settings/ini_bodm.h"
#include "settings/ini_set.h"
#include "settings/iniset_bodm.h"
#include "settings/process_settings.h"

namespace radod::settings {
namespace {

using data::Value;
using testing::DbTest;

// Tests the settings layer on both backends against fresh INISET, INI and EUROOBD tables. TIniSet
// loads every key once into typed fields with defaults, TINISETBODM reads keys and the INI row
// live on each call, TINIBODM locates and exports the INI row as a packet, and TEUROOBDBODM loads
// the euro changeover row. LoadProcessSettings, run when a pool starts, installs the process-wide
// IniSet, ConsentCheck and EuroChangeover, and TearDown clears them so each test starts with
// nothing installed. A plain test at the end traces the rate conversion and currency naming of
// TEuroChangeover.
DateTime Day(int d, int m, int y) { return DateTime::FromDate(y, m, d); }

class SettingsTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped()) return;
    // Only these three tables are created, so each test starts from empty settings.
    testing::CreateTables(Db(), {"INISET", "INI", "EUROOBD"});
    dm_ = std::make_unique<data::pool::TDM>(Database().Connect());
  }
  void TearDown() override {
    ClearProcessSettings();
    DbTest::TearDown();
  }
  // Deleting first keeps a single row per key even when a test sets the same key twice.
  void Set(const std::string& key, Value value) {
    Db().Execute("DELETE FROM INISET WHERE KLJUC = :K", {{"K", key}});
    Db().Execute("INSERT INTO INISET (KLJUC, VREDNOST) VALUES (:K, :V)",
                 {{"K", key}, {"V", value}});
  }

  std::unique_ptr<data::pool::TDM> dm_;
};

TEST_P(SettingsTest, IniSetReadsEveryKeyWithItsKindAndDefault) {
  const TIniSet empty(*dm_);  // an empty table: one query per key, every default
  EXPECT_FALSE(empty.Racuni_36573);
  EXPECT_EQ(empty.XetraT7_SfTrgSIENTER, 0);
  EXPECT_EQ(empty.VprasalnikVeljavnostDejavnosti, "");

  Set("Racuni_36573", "D");
  Set("Racuni_36573_BrezMenjave", "d");  // flags are case-sensitive
  // A trailing space makes the flag false too: only exactly D counts as yes.
  Set("VprasalnikOpozorilo_36841", "D ");
  // Y is not taken as yes either.
  Set("SfVpDodatno_37089", "Y");
  Set("XETRA17", "D");  // the loaded keys are looked up without regard to case
  // Integers are parsed with their sign, as -3 below shows.
  Set("Xetra17_KontrolaLeiStMesPred", "12");
  Set("VprasalnikVeljavnostMesecev", "-3");
  // Text values come back verbatim, quotes included.
  Set("VprasalnikVeljavnostDejavnosti", "'N','U'");
  // A null value reads as no.
  Set("MiFID_KontrolaProfila", Value());  // present but null: no
  Set("Poslovalnica01_36920", "D");
  Set("VprasalnikKontrolaProf", "D");
  Set("DeaktivacijaZakZast_37567", "D");
  Set("PogNepDok_39795", "D");
  Set("ZDBK_CBS_40251", "D");
  Set("ExAnte_40297", "D");
  // A value that is not a number falls back to the default 0.
  Set("XetraT7_SfTrgSIENTER", "abc");
  const TIniSet s(*dm_);
  EXPECT_TRUE(s.Racuni_36573);
  EXPECT_FALSE(s.Racuni_36573_BrezMenjave);
  EXPECT_FALSE(s.VprasalnikOpozorilo_36841);
  EXPECT_FALSE(s.SfVpDodatno_37089);
  EXPECT_TRUE(s.Xetra17);
  EXPECT_EQ(s.Xetra17_KontrolaLeiStMesPred, 12);
  EXPECT_EQ(s.VprasalnikVeljavnostMesecev, -3);
  EXPECT_EQ(s.VprasalnikVeljavnostDejavnosti, "'N','U'");
  EXPECT_FALSE(s.MiFID_KontrolaProfila);
  EXPECT_TRUE(s.Poslovalnica01_36920);
  EXPECT_TRUE(s.VprasalnikKontrolaProf);
  EXPECT_TRUE(s.DeaktivacijaZakZast_37567);
  EXPECT_TRUE(s.PogNepDok_39795);
  EXPECT_TRUE(s.ZDBK_CBS_40251);
  EXPECT_TRUE(s.ExAnte_40297);
  EXPECT_EQ(s.XetraT7_SfTrgSIENTER, 0);  // not a number
}

TEST_P(SettingsTest, PerCallReaderReadsKeysLive) {
  TINISETBODM reader(dm_.get());
  struct Case {
    const char* key;
    Value stored;  // null: the key is missing
    std::function<std::string(TINISETBODM&)> read;
    const char* expected;
  };
  // These adapters turn each typed getter into a string, so flags, text and integers share one
  // table of cases.
  const auto flag = [](bool (TINISETBODM::*getter)()) {
    return [getter](TINISETBODM& r) { return std::string((r.*getter)() ? "true" : "false"); };
  };
  const auto text = [](std::string (TINISETBODM::*getter)()) {
    return [getter](TINISETBODM& r) { return (r.*getter)(); };
  };
  const auto integer = [](int64_t (TINISETBODM::*getter)()) {
    return [getter](TINISETBODM& r) { return std::to_string((r.*getter)()); };
  };
  // DefSfPri and DefSfPro read N for both an empty and a missing value, while IzvorPogodbeDefault
  // reads empty. A repeated key shows that the stored value is read afresh on each call.
  const Case cases[] = {
      {"BntTTEnabled", "D", flag(&TINISETBODM::BntTTEnabled), "true"},
      {"PortalNovoVrednotenje", "d", flag(&TINISETBODM::PortalNovoVrednotenje), "false"},
      {"PortalTecajnica_v2", "D ", flag(&TINISETBODM::PortalTecajnica_v2), "false"},
      {"DTVO", Value(), flag(&TINISETBODM::DTVO), "false"},
      {"RCN4443", "D", flag(&TINISETBODM::RCN4443), "true"},
      {"XetraT7_80", "D", flag(&TINISETBODM::XetraT7_80), "true"},
      {"OznakaClana", "KDD", text(&TINISETBODM::OznakaClana), "KDD"},
      {"IzvorPogodbeDefault", Value(), text(&TINISETBODM::IzvorPogodbeDefault), ""},
      {"DefSfPri", "", text(&TINISETBODM::DefSfPri), "N"},
      {"DefSfPro", Value(), text(&TINISETBODM::DefSfPro), "N"},
      {"DefSfPro", "D", text(&TINISETBODM::DefSfPro), "D"},
      {"XetraT7_SfTrgSIENTER", "abc", integer(&TINISETBODM::XetraT7_SfTrgSIENTER), "0"},
      {"XetraT7_SfTrgSIENTER", Value(), integer(&TINISETBODM::XetraT7_SfTrgSIENTER), "0"},
      {"XetraT7_SfTrgSIENTER", "27", integer(&TINISETBODM::XetraT7_SfTrgSIENTER), "27"},
      {"VprasalnikOpozorilo_36841_IdVprInv", "4",
       integer(&TINISETBODM::VprasalnikOpozorilo_36841_IdVprInv), "4"},
      {"PreverjanjeSoglasja", "D", flag(&TINISETBODM::PreverjanjeSoglasja), "true"},
  };
  for (const Case& c : cases) {
    // The row is always deleted first, so a null stored value leaves the key missing.
    Db().Execute("DELETE FROM INISET WHERE KLJUC = :K", {{"K", c.key}});
    if (!c.stored.IsNull()) Set(c.key, c.stored);
    EXPECT_EQ(c.read(reader), c.expected) << c.key << " = " << c.stored.AsString();
  }
  Set("xetrat7_80", "D");  // a per-call read needs the exact key
  // Removing the exact key leaves only the lower-case one, which the reader does not see.
  Db().Execute("DELETE FROM INISET WHERE KLJUC = 'XetraT7_80'");
  EXPECT_FALSE(reader.XetraT7_80());
}

TEST_P(SettingsTest, IniRowGivesTheLoginFlags) {
  TINISETBODM reader(dm_.get());
  EXPECT_FALSE(reader.GSLCASESENS());
  EXPECT_FALSE(reader.USRCASESENS());
  // With no INI row both flags read false and OSBDOKSTDNI reads 0.
  EXPECT_EQ(reader.OSBDOKSTDNI(), 0);
  Db().Execute(
      "INSERT INTO INI (IDINI, GSLCASESENS, USRCASESENS, OSBDOKSTDNI) VALUES (2, 'D', 'D', 9)");
  EXPECT_FALSE(reader.GSLCASESENS());  // only the row IDINI = 1 counts
  Db().Execute(
      "INSERT INTO INI (IDINI, GSLCASESENS, USRCASESENS, OSBDOKSTDNI) VALUES (1, 'D', 'd', 30)");
  EXPECT_TRUE(reader.GSLCASESENS());
  // Lower-case d is false here too.
  EXPECT_FALSE(reader.USRCASESENS());
  EXPECT_EQ(reader.OSBDOKSTDNI(), 30);
}

TEST_P(SettingsTest, IniModuleLocatesAndExportsTheRow) {
  Db().Execute(
      "INSERT INTO INI (IDINI, IMPORTDIR, IDPOGBRZPKT, MINUSRLEN, SFBNT, USRCASESENS) VALUES (1, "
      "'C:\\IMPORT', 41, 6, 3, 'D')");
  TINIBODM ini(dm_.get());
  data::DataSet packet;
  ASSERT_TRUE(datapacket::LoadPacket(ini.Export(), packet));  // before a lookup: no row
  EXPECT_EQ(packet.RecordCount(), 0u);
  // Locate returns false for an IDINI that has no row.
  EXPECT_FALSE(ini.Locate(2));
  EXPECT_TRUE(ini.Locate(1));
  ASSERT_TRUE(datapacket::LoadPacket(ini.Export(), packet));
  ASSERT_EQ(packet.RecordCount(), 1u);
  // The export declares all 29 fields, not only the columns inserted. Unset ones such as ExportDir
  // come back null.
  EXPECT_EQ(packet.Fields().size(), 29u);
  const data::FieldDef& importDir = packet.Fields()[1];
  EXPECT_EQ(importDir.name, "ImportDir");
  EXPECT_EQ(importDir.size, 40);
  EXPECT_EQ(packet.Get("ImportDir"), Value("C:\\IMPORT"));
  EXPECT_EQ(packet.Get("IdPogBrzPkt").AsInt(), 41);
  // MINUSRLEN is exported as a float field and IdPogBrzPkt as an integer.
  EXPECT_EQ(packet.Get("MINUSRLEN").AsFloat(), 6.0);
  EXPECT_EQ(packet.Get("USRCASESENS"), Value("D"));
  EXPECT_TRUE(packet.Get("ExportDir").IsNull());
}

TEST_P(SettingsTest, EuroChangeoverRowAndDefaults) {
  TEUROOBDBODM module(dm_.get());
  // With no row, Load gives a zero date, no source currency and factor 1, so rates pass through
  // unchanged and every date counts as on or after the changeover.
  const TEuroChangeover none = module.Load();
  EXPECT_EQ(none.DanOd, data::ZeroDate());
  EXPECT_EQ(none.SfVltFrom, "");
  EXPECT_EQ(none.TcjVltFaktor, 1);
  EXPECT_DOUBLE_EQ(none.ConvertRate(Day(1, 1, 1990), 239.64), 239.64);
  EXPECT_TRUE(none.OnOrAfterChangeover(Day(1, 1, 1900)));

  Db().Execute(
      "INSERT INTO EUROOBD (OZNAKA, DANOD, SFVLTFROM, TCJVLTFAKTOR, TCJVLT) VALUES ('XX', :D, "
      "'Q', 5, 1)",
      {{"D", Day(1, 1, 2001)}});
  Db().Execute(
      "INSERT INTO EUROOBD (OZNAKA, DANOD, SFVLTFROM, TCJVLTFAKTOR, TCJVLT) VALUES ('ES', :D, "
      "'E', -1, 239.64)",
      {{"D", Day(1, 1, 2007)}});
  // Load returns the values of the ES row, not the XX row, though XX was inserted first.
  const TEuroChangeover es = module.Load();
  EXPECT_EQ(es.DanOd, Day(1, 1, 2007));
  EXPECT_EQ(es.SfVltFrom, "E");
  EXPECT_EQ(es.TcjVltFaktor, -1);
}

TEST_P(SettingsTest, PoolStartLoadsTheProcessSettingsThroughTheFirstItem) {
  Set("ExAnte_40297", "N");
  Set("BntTTEnabled", "N");
  Set("PreverjanjeSoglasja", "D");
  Set("XetraT7_SfTrgSIENTER", "27");
  Db().Execute(
      "INSERT INTO EUROOBD (OZNAKA, DANOD, SFVLTFROM, TCJVLTFAKTOR) VALUES ('ES', :D, 'E', -1)",
      {{"D", Day(1, 1, 2007)}});
  // A pool of two runs LoadProcessSettings through its first item, which installs the values set
  // above.
  auto pool = testing::StartPool(Database(), 2, LoadProcessSettings);
  EXPECT_FALSE(IniSet().ExAnte_40297);
  EXPECT_EQ(IniSet().XetraT7_SfTrgSIENTER, 27);
  // ConsentCheck follows PreverjanjeSoglasja = D.
  EXPECT_TRUE(ConsentCheck());
  EXPECT_EQ(EuroChangeover().SfVltFrom, "E");
  // Before DanOd the currency name is SIT.
  EXPECT_EQ(EuroChangeover().CurrencyName(Day(31, 12, 2006)), "SIT");

  // A change is seen at once by the per-call reader and by IniSet only after a restart.
  Set("ExAnte_40297", "D");
  Set("BntTTEnabled", "D");
  {
    // A pooled TDM is acquired and released explicitly, so the reader runs on the pool's own
    // connection.
    data::pool::TDM& dm = pool->Acquire();
    TINISETBODM reader(&dm);
    EXPECT_TRUE(reader.BntTTEnabled());
    EXPECT_TRUE(reader.ReadFlag("ExAnte_40297"));
    pool->Release(dm);
  }
  // The installed IniSet is a snapshot and keeps N until the pool starts again.
  EXPECT_FALSE(IniSet().ExAnte_40297);
  // The old pool is destroyed before the new one starts.
  pool.reset();
  pool = testing::StartPool(Database(), 2, LoadProcessSettings);
  EXPECT_TRUE(IniSet().ExAnte_40297);
}

TEST_P(SettingsTest, FailedLoadStopsThePoolStartAndInstallsNothing) {
  // Without INISET the load fails and the pool start throws.
  Db().Execute("DROP TABLE INISET");
  EXPECT_ANY_THROW(testing::StartPool(Database(), 2, LoadProcessSettings));
  try {
    // IniSet must throw ecSettingsNotLoaded, showing that not even part of the settings was
    // installed.
    IniSet();
    ADD_FAILURE() << "nothing may be installed";
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "ecSettingsNotLoaded");
  }
}

RADOD_ON_BOTH_BACKENDS(SettingsTest);

TEST(EuroChangeover, ConvertRateRaisesToTheFactorFromTheChangeoverOn) {
  TEuroChangeover euro;
  euro.DanOd = Day(1, 1, 2007);
  euro.SfVltFrom = "E";
  struct Case {
    int64_t factor;
    DateTime date;
    double rate, expected;
  } const cases[] = {
      {-1, Day(1, 1, 2007), 4, 0.25}, {-1, Day(31, 12, 2006), 4, 4}, {1, Day(2, 1, 2007), 7.5, 7.5},
      {-1, Day(1, 1, 2007), 0, 0},    {2, Day(1, 1, 2010), 3, 9},    {-1, Day(1, 1, 2006), -2, -2},
  };
  // From DanOd on, the rate is raised to the factor: 4 to the power -1 gives 0.25 and 3 squared
  // gives 9. Before DanOd, or with factor 1, the rate passes unchanged, and a zero rate stays 0.
  for (const Case& c : cases) {
    euro.TcjVltFaktor = c.factor;
    EXPECT_NEAR(euro.ConvertRate(c.date, c.rate), c.expected, 1e-12)
        << c.factor << " " << c.rate << " " << FormatDateTime("dd.mm.yyyy", c.date);
  }
  euro.TcjVltFaktor = -1;
  try {
    // After the changeover a negative rate with factor -1 throws instead of being raised.
    euro.ConvertRate(Day(1, 1, 2008), -2);
    ADD_FAILURE() << "a negative rate cannot be raised";
  } catch (const RadodError& e) {
    EXPECT_STREQ(e.what(), "Cannot raise non positive base to power");
  }
  // On and after DanOd the code is SfVltFrom and the name EUR; before it they are S and SIT.
  EXPECT_EQ(euro.CurrencyCode(Day(1, 1, 2007)), "E");
  EXPECT_EQ(euro.CurrencyName(Day(1, 1, 2007)), "EUR");
  EXPECT_EQ(euro.CurrencyCode(Day(31, 12, 2006)), "S");
  EXPECT_EQ(euro.CurrencyName(Day(31, 12, 2006)), "SIT");
}

}  // namespace
}  // namespace radod::settings
