// Clients: the field-copy rule of a save, citizenship change and its acknowledgement, the LEI
// length, lookups by bank customer number and the derived fields of a client packet.
#include "domain/clients/osb_bodm.h"

#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/errors.h"
#include "data/pool/tdm.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "domain/clients/client_derived_fields.h"
#include "support/db_backends.h"

namespace radod::domain {
namespace {

using data::Value;

// A one-row request packet of string fields from name=value lines.
std::string Request(const datapacket::StringList& values) {
  datapacket::StringList names;
  // If a line has no '=', find returns npos and substr takes the whole line as the name.
  for (const std::string& v : values) names.push_back(v.substr(0, v.find('=')));
  return datapacket::AppendRow(names, {}, "", "", values);
}

// The first row of a packet as a data set.
data::DataSet Rows(const std::string& packet) {
  data::DataSet rows;
  EXPECT_TRUE(datapacket::LoadPacket(packet, rows)) << packet;
  return rows;
}

class OsbTest : public testing::InstalledDbTest {
 protected:
  void SetUp() override {
    InstalledDbTest::SetUp();
    dm_ = std::make_unique<data::pool::TDM>(Database().Connect());
  }
  // Clears the clock override set by the age test, so later tests see the real date. dm_ is
  // released before the base teardown closes the database.
  void TearDown() override {
    Clock::SetForTest(std::nullopt);
    dm_.reset();
    InstalledDbTest::TearDown();
  }
  // columns and values are pasted into the SQL as they are, so each must start with ", " and quote
  // its own strings. Every client starts as Novak Ana, with SFSOS 'F', SFDRZ 'S' and AKT 'D'.
  void AddClient(int64_t sfOsb, const std::string& columns = "", const std::string& values = "") {
    Db().Execute("INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, SFDRZ, AKT" + columns + ") VALUES (" +
                 std::to_string(sfOsb) + ", 'Novak', 'Ana', 'F', 'S', 'D'" + values + ")");
  }
  // Reads one column of client sfOsb. A missing row gives a null Value.
  Value Column(int64_t sfOsb, const std::string& column) {
    data::db::Query q(Db(), "SELECT " + column + " FROM OSB WHERE SFOSB = :S");
    q.Set("S", sfOsb);
    q.Open();
    return q.Next() ? q.Get(size_t{0}) : Value();
  }
  // Runs a one-value query and returns its first column as an integer.
  int64_t Count(const std::string& sql) {
    data::db::Query q(Db(), sql);
    q.Open();
    q.Next();
    return q.Get(size_t{0}).AsInt();
  }
  std::unique_ptr<data::pool::TDM> dm_;
};

TEST_P(OsbTest, SaveCopiesPresentFieldsClearsEmptyOnesAndKeepsAbsentOnes) {
  AddClient(20, ", POKLIC, TEL, DELODAJALEC, STOSD", ", 'Pek', '01 111', 'Pekarna', 'AB1'");
  struct Case {
    const char* name;
    datapacket::StringList request;
    const char* column;
    Value expected;
  };
  // The cases run in order on the same row, so each one sees what the earlier ones wrote. "absent
  // keeps" checks that DELODAJALEC still reads 'Pekarna' after a request that named only Tel.
  // Field names match columns regardless of case, and a name with no column is skipped without
  // failing the save.
  const Case cases[] = {
      {"empty clears", {"SfOsb=20", "Poklic="}, "POKLIC", Value()},
      {"absent keeps", {"SfOsb=20", "Tel=02 222"}, "DELODAJALEC", Value("Pekarna")},
      {"value sets", {"SfOsb=20", "Tel=02 333"}, "TEL", Value("02 333")},
      {"document of a natural person", {"SfOsb=20", "StOsd=CD2"}, "STOSD", Value("CD2")},
      {"not a column is passed over",
       {"SfOsb=20", "Nobody=x", "Delodajalec=Mlin"},
       "DELODAJALEC",
       Value("Mlin")},
      {"name without regard to case", {"SfOsb=20", "SFOSBDEJ=7"}, "SFOSBDEJ", Value(int64_t{7})},
  };
  for (const Case& c : cases) {
    TOSBBODM osb(dm_.get());
    // SaveOsb answers the id of the saved client.
    EXPECT_EQ(osb.SaveOsb(Request(c.request)), 20) << c.name;
    EXPECT_EQ(Column(20, c.column), c.expected) << c.name;
  }
  // A legal person's document fields are not copied.
  TOSBBODM osb(dm_.get());
  // SfSos=P in the same request turns the client into a legal person before the document fields
  // are considered. So SFSOS changes, but STOSD keeps "CD2" from the earlier case.
  osb.SaveOsb(Request({"SfOsb=20", "SfSos=P", "StOsd=XX"}));
  EXPECT_EQ(Column(20, "STOSD"), Value("CD2"));
  EXPECT_EQ(Column(20, "SFSOS"), Value("P"));
  // Every save wrote a change entry.
  EXPECT_GE(Count("SELECT COUNT(*) FROM ACT WHERE TBL = 'OSB' AND SFACT = '^'"), 6);
}

TEST_P(OsbTest, CitizenshipChangeMarksDrzSprUnlessAcknowledgedInTheSameRequest) {
  struct Case {
    const char* name;
    datapacket::StringList request;
    Value drzSpr;
  };
  // Each case starts from a client with citizenship 'S' and DRZSPR unset. A new citizenship marks
  // DRZSPR "D", and CLEARDRZSPR=D sets it to "N", with or without a change. An unchanged or absent
  // citizenship leaves DRZSPR NULL.
  const Case cases[] = {
      {"changed", {"SfOsb=21", "Drzavljanstvo=HR"}, Value("D")},
      {"changed and acknowledged", {"SfOsb=21", "Drzavljanstvo=HR", "CLEARDRZSPR=D"}, Value("N")},
      {"unchanged", {"SfOsb=21", "Drzavljanstvo=S"}, Value()},
      {"acknowledged only", {"SfOsb=21", "CLEARDRZSPR=D"}, Value("N")},
      {"absent citizenship keeps it", {"SfOsb=21", "Tel=1"}, Value()},
  };
  for (const Case& c : cases) {
    Db().Execute("DELETE FROM OSB WHERE SFOSB = 21");
    AddClient(21, ", DRZAVLJANSTVO", ", 'S'");
    TOSBBODM(dm_.get()).SaveOsb(Request(c.request));
    EXPECT_EQ(Column(21, "DRZSPR"), c.drzSpr) << c.name;
  }
}

TEST_P(OsbTest, ALeiOfAnotherLengthThanTwentyRejectsTheWholeSave) {
  const std::string lei20 = "529900T8BM49AURSDO55";
  struct Case {
    std::string lei;
    bool accepted;
    Value stored;
  };
  // Lengths 19 and 21 are refused, 20 is stored, and an empty LEI is accepted and stored as NULL.
  const Case cases[] = {{lei20.substr(0, 19), false, Value("OLDLEI00000000000000")},
                        {lei20, true, Value(lei20)},
                        {lei20 + "1", false, Value("OLDLEI00000000000000")},
                        {"", true, Value()}};
  for (const Case& c : cases) {
    Db().Execute("DELETE FROM OSB WHERE SFOSB = 22");
    AddClient(22, ", LEI, POKLIC", ", 'OLDLEI00000000000000', 'Pek'");
    TOSBBODM osb(dm_.get());
    const std::string request = Request({"SfOsb=22", "LEI=" + c.lei, "Poklic=Mizar"});
    if (c.accepted) {
      EXPECT_EQ(osb.SaveOsb(request), 22) << c.lei;
    } else {
      try {
        osb.SaveOsb(request);
        ADD_FAILURE() << c.lei;
      } catch (const RadodError& e) {
        EXPECT_EQ(e.Name(), "ecInvalidLEILength");
        EXPECT_STREQ(e.what(), "Dolžina LEI kode mora biti 20 znakov.");
      }
    }
    // After a refusal, both LEI and POKLIC keep their old values, so no part of the rejected
    // request was written. The transaction is closed on either path.
    EXPECT_EQ(Column(22, "LEI"), c.stored) << c.lei;
    EXPECT_EQ(Column(22, "POKLIC"), Value(c.accepted ? "Mizar" : "Pek")) << c.lei;
    EXPECT_FALSE(Db().InTransaction());
  }
}

TEST_P(OsbTest, SaveRefusesUnknownClientsAndUnreadableRequestsAndIgnoresEmptyOnes) {
  TOSBBODM osb(dm_.get());
  // An empty request is not an error and answers 0.
  EXPECT_EQ(osb.SaveOsb(std::string_view()), 0);
  // Both an unknown client and text that is no packet end in ecInternalError.
  for (const std::string request :
       {Request({"SfOsb=999", "Tel=1"}), std::string("<not a packet")}) {
    try {
      osb.SaveOsb(request);
      ADD_FAILURE() << request;
    } catch (const RadodError& e) {
      EXPECT_EQ(e.Name(), "ecInternalError") << request;
    }
  }
}

TEST_P(OsbTest, BankCustomerNumberFindsTheOneActiveClientAndRefusesDuplicates) {
  AddClient(30, ", KRTBNK", ", '100001'");
  // Client 31 shares the number but is inactive (AKT 'N'), so only client 30 counts at first.
  Db().Execute("INSERT INTO OSB (SFOSB, NZV, KRTBNK, AKT) VALUES (31, 'Stari', '100001', 'N')");
  TOSBBODM osb(dm_.get());
  ASSERT_TRUE(osb.LocateOsbKrtBnk("100001"));
  EXPECT_EQ(osb.SfOsb(), 30);
  EXPECT_NE(osb.GetOsbKrtBnk("100001").find("SFOSB=\"30\""), std::string::npos);
  // A quoted OR term is treated as a number and finds nothing. An unknown number answers an empty
  // packet.
  EXPECT_FALSE(osb.LocateOsbKrtBnk("nobody' OR '1'='1"));
  EXPECT_EQ(osb.GetOsbKrtBnk("999"), "");

  // A second active client with the same number makes both lookup calls throw. The message carries
  // the number.
  AddClient(32, ", KRTBNK", ", '100001'");
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      attempt == 0 ? (void)osb.LocateOsbKrtBnk("100001") : (void)osb.GetOsbKrtBnk("100001");
      ADD_FAILURE();
    } catch (const RadodError& e) {
      EXPECT_EQ(e.Name(), "ecInternalErrorDubloKrtBnk");
      EXPECT_STREQ(e.what(), "Obstaja več oseb z bančno številko 100001 (krtbnk). Uredi podatke.");
    }
  }
}

TEST_P(OsbTest, AgeCountsWholeYearsAndIsAbsentWithoutBirthDate) {
  // The clock is fixed at 13 December 2026. Client 40 is born that day, client 41 has no birth
  // date, and client 42 is born one day later than 40 years before.
  Clock::SetForTest(DateTime::FromParts({2026, 12, 13, 10, 0, 0}));
  AddClient(40);
  Db().Execute("UPDATE OSB SET ROJ = :R WHERE SFOSB = 40",
               {{"R", DateTime::FromDate(2026, 12, 13)}});
  AddClient(41);
  AddClient(42);
  Db().Execute("UPDATE OSB SET ROJ = :R WHERE SFOSB = 42",
               {{"R", DateTime::FromDate(1986, 12, 14)}});
  TOSBBODM osb(dm_.get());
  // Without a birth date the AGE attribute is left out of the packet, not written as zero.
  EXPECT_NE(osb.GetOsb(40).find(" AGE=\"0\""), std::string::npos);
  EXPECT_EQ(osb.GetOsb(41).find(" AGE="), std::string::npos);
  // From 14 December 1986 to 13 December 2026 is 14609 days. Dividing by 365.25 gives just under
  // 40, which rounds down to 39. The 14610 days of the next line give exactly 40.
  EXPECT_NE(osb.GetOsb(42).find(" AGE=\"39\""), std::string::npos);  // a day short of 40
  EXPECT_EQ(AgeInYears(DateTime::FromDate(1986, 12, 13), DateTime::FromDate(2026, 12, 13)),
            40);  // 14610 days
  EXPECT_EQ(AgeInYears(DateTime::FromDate(2025, 12, 13), DateTime::FromDate(2026, 12, 13)),
            0);  // 365 < 365.25
}

TEST_P(OsbTest, PacketCarriesEveryDerivedFieldWithItsWidth) {
  // Code-list, country and activity rows for the lookups. The two INISET settings supply IdVprInv
  // "17" and VprasalnikOpozorilo "TRUE".
  Db().Execute("INSERT INTO SIF (SSF, SIF, NZV) VALUES ('SOS', 'F', 'Fizična oseba')");
  Db().Execute("INSERT INTO SIF (SSF, SIF, NZV) VALUES ('OSD', 'P', 'Potni list')");
  Db().Execute("INSERT INTO SIF (SSF, SIF, NZV) VALUES ('OSBIZK', 'A', 'Izkušen')");
  Db().Execute("INSERT INTO DRZ (SFDRZ, NZV, AKT) VALUES ('S', 'Slovenija', 'D')");
  Db().Execute("INSERT INTO DRZ (SFDRZ, NZV, AKT) VALUES ('H', 'Hrvaška', 'D')");
  Db().Execute(
      "INSERT INTO SFDEJAVNOST (SFDEJAVNOSTID, NZV, PRAVNAFIZICNA) VALUES (5, 'Trgovina', 'F')");
  Db().Execute(
      "UPDATE INISET SET VREDNOST = '17' WHERE KLJUC = 'VprasalnikOpozorilo_36841_IdVprInv'");
  Db().Execute("UPDATE INISET SET VREDNOST = 'D' WHERE KLJUC = 'VprasalnikOpozorilo_36841'");
  // Citizenship 'HR' is foreign, so MTSMIFIR answers MIFIR_ID "HR123". After it changes to 'S'
  // below, MTSMIFIR answers MTS instead.
  AddClient(50,
            ", NSL, PST, MST, SFOSD, ROJSFDRZ, SFDRZNSL, OSDSFDRZ, POKLIC, DVS, DZ, SFOSBIZK, "
            "SFOSBNAM, SFOSBRAZ, "
            "SFOSBDEJ, MTS, DRZAVLJANSTVO, MIFIR_ID",
            ", 'Glavna 1', '1000', 'Ljubljana', 'P', 'H', 'Q', 'XX', 'Pek', '12345678', 'D', 'A', "
            "'B', 'C', 5, "
            "'0101990500123', 'HR', 'HR123'");
  data::DataSet row = Rows(TOSBBODM(dm_.get()).GetOsb(50));
  struct Expect {
    const char* field;
    std::string value;
  };
  // Names are joined in both orders, and the address reads as "street, postcode place". SFDRZNSL
  // 'Q' has no DRZ row, so its lookup falls back to the name of the residence country 'S'.
  // OSDSFDRZ 'XX' has no row either and is answered as the code itself. DVS "12345678" comes back
  // with the "SI" prefix.
  const Expect expected[] = {{"OsbNzvIme", "Novak Ana"},
                             {"OSBIMENZV", "Ana Novak"},
                             {"OsbNslPstMst", "Glavna 1, 1000 Ljubljana"},
                             {"OsbPstMst", "1000 Ljubljana"},
                             {"SfSosLKP", "Fizična oseba"},
                             {"SfBonLkp", ""},
                             {"SfOsdLkp", "Potni list"},
                             {"SfDrzLkp", "Slovenija"},
                             {"RojSfDrzLkp", "Hrvaška"},
                             {"NslSfDrzLkp", "Slovenija"},  // Q is no country: the residence's name
                             {"OsdSfDrzLkp", "XX"},         // no country: the code itself
                             {"DejavnostPoklicLkp", "Pek"},
                             {"DvsEU", "SI12345678"},
                             {"SfOsbIzkLkp", "Izkušen"},
                             {"SfOsbDejLkp", "Trgovina"},
                             {"DodatnoValid", "D"},
                             {"IdVprInv", "17"},
                             {"VprasalnikOpozorilo", "TRUE"},
                             {"LEILength", "20"},
                             {"MTSMIFIR", "HR123"}};
  for (const Expect& e : expected)
    EXPECT_EQ(row.FieldByName(e.field).AsString(), e.value) << e.field;
  // A field's width is fixed by the packet layout, not by the content. SfSgsLkp is 100 wide even
  // though this client has no SGS value.
  const auto width = [&](const char* name) { return row.Fields()[row.FieldIndex(name)].size; };
  EXPECT_EQ(width("OsbNzvIme"), 120);
  EXPECT_EQ(width("OsbPstMst"), 20);
  EXPECT_EQ(width("SfSgsLkp"), 100);
  EXPECT_EQ(width("DejavnostPoklicLkp"), 220);
  EXPECT_EQ(width("MTSMIFIR"), 100);
  EXPECT_EQ(row.Fields()[row.FieldIndex("AGE")].type, data::FieldType::Int32);

  // Incomplete additional data, a domestic citizen and a hostile document code.
  Db().Execute("UPDATE OSB SET POKLIC = '  ', DRZAVLJANSTVO = 'S', SFOSD = '''' WHERE SFOSB = 50");
  data::DataSet changed = Rows(TOSBBODM(dm_.get()).GetOsb(50));
  EXPECT_EQ(changed.FieldByName("DodatnoValid").AsString(), "N");
  EXPECT_EQ(changed.FieldByName("MTSMIFIR").AsString(), "0101990500123");
  EXPECT_EQ(changed.FieldByName("SfOsdLkp").AsString(), "");
}

TEST_P(OsbTest, BankListHoldsActiveDomesticBanksByName) {
  // Only active domestic banks qualify (SFSOS 'B', SFDRZ 'S', AKT 'D'), so the list holds 60 and
  // 61. Client 62 is foreign and 63 is inactive.
  Db().Execute(
      "INSERT INTO OSB (SFOSB, NZV, SFSOS, SFDRZ, AKT, MTS) VALUES (60, 'Zeta banka', 'B', 'S', "
      "'D', '111')");
  Db().Execute(
      "INSERT INTO OSB (SFOSB, NZV, SFSOS, SFDRZ, AKT) VALUES (61, 'Alfa banka', 'B', 'S', 'D')");
  Db().Execute(
      "INSERT INTO OSB (SFOSB, NZV, SFSOS, SFDRZ, AKT) VALUES (62, 'Tuja banka', 'B', 'H', 'D')");
  Db().Execute(
      "INSERT INTO OSB (SFOSB, NZV, SFSOS, SFDRZ, AKT) VALUES (63, 'Zaprta banka', 'B', 'S', 'N')");
  data::DataSet banks = Rows(TOSBBODM(dm_.get()).GetBanke());
  ASSERT_EQ(banks.RecordCount(), 2u);
  // Banks are ordered by NZV, so Alfa comes before Zeta. Zeta's MTSMIFIR is its MTS. The bank
  // packet has no OsbNzvIme but still carries LEILength.
  EXPECT_EQ(banks.FieldByName("NZV").AsString(), "Alfa banka");
  banks.Next();
  EXPECT_EQ(banks.FieldByName("MTSMIFIR").AsString(), "111");
  EXPECT_EQ(banks.FindField("OsbNzvIme"), -1);
  EXPECT_EQ(banks.FieldByName("LEILength").AsInt(), 20);
}

RADOD_ON_BOTH_BACKENDS(OsbTest);

}  // namespace
}  // namespace radod::domain
