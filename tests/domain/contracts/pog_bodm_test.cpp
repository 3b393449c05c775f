// Contracts: creation with its defaults and position rows, the branch change, the derived
// fields (state, tariffs in force), the client's contract list and the activity lists that
// are read from the user record.
#include "domain/contracts/pog_bodm.h"

#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/errors.h"
#include "data/pool/tdm.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "domain/contracts/pog_bon_bodm.h"
#include "support/db_backends.h"

namespace radod::domain {
namespace {

using data::Value;

// Builds a one-row request packet whose field names are the text before '=' in each "Name=value"
// entry. An entry without '=' uses the whole string as its name, because find gives npos and
// substr(0, npos) takes everything; for example, "SfDjv=N" gives a field named SfDjv.
std::string Request(const datapacket::StringList& values) {
  datapacket::StringList names;
  for (const std::string& v : values) names.push_back(v.substr(0, v.find('=')));
  return datapacket::AppendRow(names, {}, "", "", values);
}

// Parses a packet into a DataSet. A failed parse is only a non-fatal test failure that shows the
// packet text, and the set is returned anyway, so later field reads then fail on their own.
data::DataSet Rows(const std::string& packet) {
  data::DataSet rows;
  EXPECT_TRUE(datapacket::LoadPacket(packet, rows)) << packet;
  return rows;
}

// Each test gets a TDM module on a fresh connection with user ANA and organisation 4, plus client
// 10 with bank card '100001'. The contract, list and portal tests below all refer to this client.
class PogTest : public testing::InstalledDbTest {
 protected:
  void SetUp() override {
    InstalledDbTest::SetUp();
    dm_ = std::make_unique<data::pool::TDM>(Database().Connect());
    dm_->Usr = "ANA";
    dm_->SfOrg = 4;
    // Taken once, so the dates in inserted rows and in the expected fields all come from the same
    // day.
    today_ = Clock::Today();
    Db().Execute(
        "INSERT INTO OSB (SFOSB, NZV, IME, SFSOS, SFDRZ, AKT, KRTBNK) "
        "VALUES (10, 'Čebular', 'Žiga', 'F', 'S', 'D', '100001')");
  }
  // Inserts a contract of client 10 named 'P'. A null krtKdd or sfTac stores NULL. prpDaysAhead
  // sets DANPRP relative to today_: 0 is today, which GetPog reports as closed, and 1 is tomorrow,
  // which is still running. Without it DANPRP stays NULL.
  void AddContract(int idPog, const char* sfDjv, const char* krtKdd,
                   std::optional<int> prpDaysAhead = std::nullopt, const char* sfTac = nullptr) {
    Db().Execute(
        "INSERT INTO POG (IDPOG, SFOSB, SFDJV, KRTKDD, NZV, DANPRP, SFTAC) VALUES (:I, 10, :D, :K, "
        "'P', :PRP, :T)",
        {{"I", idPog},
         {"D", sfDjv},
         {"K", krtKdd ? Value(krtKdd) : Value()},
         {"PRP", prpDaysAhead ? Value(today_.AddDays(*prpDaysAhead)) : Value()},
         {"T", sfTac ? Value(sfTac) : Value()}});
  }
  // Inserts a tariff row valid from fromDaysAgo days before today_. A negative value gives a
  // future start, for example -1 is tomorrow, and akt defaults to 'D'.
  void AddTariff(int id, int idPog, const char* type, int sfBnt, int fromDaysAgo,
                 const char* akt = "D") {
    Db().Execute(
        "INSERT INTO POGBON (IDPOGBON, IDPOG, SFTYPE, SFBNT, VELJAOD, AKT) VALUES (:I, :P, :T, :B, "
        ":V, :A)",
        {{"I", id},
         {"P", idPog},
         {"T", type},
         {"B", sfBnt},
         {"V", today_.AddDays(-fromDaysAgo)},
         {"A", akt}});
  }
  // Gives the first column of the first row, or a null Value when the query returns no row.
  Value Scalar(const std::string& sql) {
    data::db::Query q(Db(), sql);
    q.Open();
    return q.Next() ? q.Get(size_t{0}) : Value();
  }
  std::unique_ptr<data::pool::TDM> dm_;
  DateTime today_;
};

TEST_P(PogTest, NewContractsGetTheirDefaultsAndPositionRows) {
  // The organisation and the two source settings are set before the loop, so both cases see the
  // same configuration; 'B' is the SFPOGSRC both are expected to get.
  Db().Execute("UPDATE INI SET SFORG = 1 WHERE IDINI = 1");
  Db().Execute("UPDATE INISET SET VREDNOST = 'D' WHERE KLJUC = 'IzvorPogodbe'");
  Db().Execute("UPDATE INISET SET VREDNOST = 'B' WHERE KLJUC = 'IzvorPogodbeDefault'");
  struct Case {
    const char* sfDjv;
    const char *sfPog, *sfVltVrd, *porocanje, *emptyGot;
    int64_t sfOrg;
    int64_t positions;
  };
  // Activity "X" gets SFPOG "S", keeps the module's organisation 4 and has no position rows.
  // Activity "N" gets SFPOG "K", a null SFVLTVRD, organisation 1 and two position rows. Both send
  // the same request, so these differences come from the activity alone.
  const Case cases[] = {{"X", "S", "E", "N", "N", 4, 0}, {"N", "K", nullptr, "D", "D", 1, 2}};
  for (const Case& c : cases) {
    TPOGBODM pog(dm_.get());
    const int64_t idPog = pog.CreatePog(
        Request({"KrtKDD=K1", std::string("SfDjv=") + c.sfDjv, "PogDMC=D", "PogTT=", "SfOsb=10",
                 "TxtNsl=Ulica 1", "Krt=KR", "SfBnt=3", "SfBntTT=0", "Opomba=opomba", "KrtBis=B1",
                 "SfOrg=", "Usr=MIHA", "BrkPoo=", "SfPog=K"}));
    ASSERT_GT(idPog, 0) << c.sfDjv;
    data::DataSet row = Rows(pog.GetPog(idPog));
    // These are the same for both activities whatever the request says. The name is the
    // upper-cased surname and first name of client 10. KRTBIS and SFORGPOG stay null although the
    // request sent KrtBis=B1. USRPOG takes the request's Usr, and an empty PogTT is stored as "N".
    const std::pair<const char*, Value> expected[] = {
        {"SFPOG", Value(c.sfPog)},
        {"SFVLTVRD", c.sfVltVrd ? Value(c.sfVltVrd) : Value()},
        {"POROCANJEBPD", Value(c.porocanje)},
        {"EMPTYGOT", Value(c.emptyGot)},
        {"NZV", Value("ČEBULAR ŽIGA")},
        {"SFOSBPOG", Value(int64_t{2})},
        {"PTFVP", Value("D")},
        {"PTFGOT", Value("D")},
        {"SFKRS", Value("P")},
        {"RBBREZAKONTACIJE", Value("D")},
        {"POGDMC", Value("D")},
        {"POGTT", Value("N")},
        {"USRPOG", Value("MIHA")},
        {"TXT", Value("opomba")},
        {"TXTNSL", Value("Ulica 1")},
        {"SFTAC", Value("C")},
        {"PRKPENDING", Value("N")},
        {"SFPOGSRC", Value("B")},
        {"KRTBIS", Value()},
        {"SFORGPOG", Value()},
    };
    for (const auto& [field, value] : expected)
      EXPECT_EQ(row.FieldByName(field).Get(), value) << c.sfDjv << " " << field;
    EXPECT_EQ(row.FieldByName("SFORG").AsInt(), c.sfOrg) << c.sfDjv;
    EXPECT_EQ(row.FieldByName("DANPOG").AsDateTime(), today_);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM POS WHERE IDPOG = " + std::to_string(idPog)).AsInt(),
              c.positions);
    // Every new contract gets one POGZRR row with SFZRR '7', whatever its activity.
    EXPECT_EQ(Scalar("SELECT SFZRR FROM POGZRR WHERE IDPOG = " + std::to_string(idPog)),
              Value("7"));
  }
  // After both creates there are only the two positions of the "N" contract, with kinds 'N' and
  // 'R', and each create logged one '+' action on POG.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM POS WHERE SFPOS IN ('N', 'R')").AsInt(), 2);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ACT WHERE TBL = 'POG' AND SFACT = '+'").AsInt(), 2);
}

// A refused create rolls everything back. Unknown client 999 raises ecInternalError and a missing
// SfOsb raises ecFieldNotFound; afterwards no POG, POS or POGZRR row exists and the connection is
// not left inside a transaction.
TEST_P(PogTest, CreateForAnUnknownClientLeavesNothingBehind) {
  TPOGBODM pog(dm_.get());
  try {
    pog.CreatePog(Request({"SfDjv=N", "SfOsb=999"}));
    ADD_FAILURE();
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "ecInternalError");
  }
  try {
    pog.CreatePog(Request({"SfDjv=N"}));
    ADD_FAILURE();
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "ecFieldNotFound");
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM POG").AsInt(), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM POS").AsInt(), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM POGZRR").AsInt(), 0);
  EXPECT_FALSE(dm_->dbKiv().InTransaction());
}

// SavePog writes only SFRCN, IDPOO and TXTNSL and returns the contract id. Fields missing from the
// request keep their stored values, which is why TXTNSL is still 'Stara 1' after the first call.
TEST_P(PogTest, SavePogChangesOnlyTheAccountTheAuthorisedPersonAndTheAddress) {
  AddContract(100, "N", "K100");
  Db().Execute("UPDATE POG SET TXTNSL = 'Stara 1', KRT = 'OLD', SFRCN = 5 WHERE IDPOG = 100");
  TPOGBODM pog(dm_.get());
  EXPECT_EQ(pog.SavePog(Request({"IdPog=100", "SfRcn=1000", "Krt=NEW", "SfDjv=X"})), 100);
  EXPECT_EQ(Scalar("SELECT SFRCN FROM POG WHERE IDPOG = 100").AsInt(), 1000);
  // KRT and SFDJV keep their old values although the request carried new ones.
  EXPECT_EQ(Scalar("SELECT KRT FROM POG WHERE IDPOG = 100"), Value("OLD"));
  EXPECT_EQ(Scalar("SELECT SFDJV FROM POG WHERE IDPOG = 100"), Value("N"));
  EXPECT_EQ(Scalar("SELECT TXTNSL FROM POG WHERE IDPOG = 100"), Value("Stara 1"));
  // TxtNsl sent empty is stored as NULL, not as an empty string.
  pog.SavePog(Request({"IdPog=100", "IdPoo=10", "TxtNsl="}));
  EXPECT_EQ(Scalar("SELECT IDPOO FROM POG WHERE IDPOG = 100").AsInt(), 10);
  EXPECT_TRUE(Scalar("SELECT TXTNSL FROM POG WHERE IDPOG = 100").IsNull());
  // An empty request returns 0, and a non-numeric IdPog raises RadodError.
  EXPECT_EQ(pog.SavePog(std::string_view()), 0);
  EXPECT_THROW(pog.SavePog(Request({"IdPog=abc", "SfRcn=1"})), RadodError);
}

TEST_P(PogTest, DerivedFieldsShowStateAuthorisedPersonAndNames) {
  // Contract 100 closes today and is reported as not active. Contract 101 closes tomorrow and has
  // no KRTKDD, so it shows the "NE" and KRT-based variants.
  AddContract(100, "N", "K100", 0);
  AddContract(101, "X", nullptr, 1);
  // The address is stored with CRLF between its lines, and TxtNslLkp joins those lines with ", ".
  Db().Execute(
      "UPDATE POG SET IDPOO = 10, TXTNSL = :T, KRTBIS = 'B7', KRT = 'F1', POGDMC = 'D', SFTRG = 8, "
      "SFPOG = 'K' WHERE IDPOG IN (100, 101)",
      {{"T", "Prva 1\r\n1000 Ljubljana"}});
  Db().Execute("INSERT INTO TRG (SFTRG, NZV) VALUES (8, 'Ljubljanska borza')");
  Db().Execute("INSERT INTO SFPOG (SFPOG, NZV) VALUES ('K', 'Klasična')");
  Db().Execute("INSERT INTO BNT (SFBNT, NZV) VALUES (3, 'Osnovna tarifa za trgovanje')");
  AddTariff(1, 100, "D", 3, 5);
  TPOGBODM pog(dm_.get());
  data::DataSet closed = Rows(pog.GetPog(100));
  EXPECT_EQ(closed.FieldByName("PogActive").AsString(), "FALSE");
  EXPECT_EQ(closed.FieldByName("TxtNslLkp").AsString(), "Prva 1, 1000 Ljubljana");
  // ClaKdd is "DA" when KRTKDD is set and "NE" when it is null (contract 101).
  EXPECT_EQ(closed.FieldByName("ClaKdd").AsString(), "DA");
  EXPECT_EQ(closed.FieldByName("PooNzvLKP").AsString(), "Čebular");
  EXPECT_EQ(closed.FieldByName("PooImeLKP").AsString(), "Žiga");
  // The contract name 'P' and KRTBIS 'B7' are joined as "P - B7".
  EXPECT_EQ(closed.FieldByName("NzvKrtBIS").AsString(), "P - B7");
  EXPECT_EQ(closed.FieldByName("SfDjvKratkoLKP").AsString(), "TRGOVANJE");
  // KRTKDD is used when present; for contract 101 it is null, so KRT "F1" takes its place.
  EXPECT_EQ(closed.FieldByName("KrtKDDSfDjvKratkoLKP").AsString(), "K100 TRGOVANJE");
  EXPECT_EQ(closed.FieldByName("SfBntPogBon").AsString(), "3");
  EXPECT_EQ(closed.FieldByName("PogDMCLKPOpis").AsString(), "Domač trg");
  EXPECT_EQ(closed.FieldByName("SfBntLkp").AsString(), "Osnovna tarifa za tr");  // width 20
  EXPECT_EQ(closed.FieldByName("PogTTLKPOpis").AsString(), "");
  EXPECT_EQ(closed.FieldByName("SfTrgLkp").AsString(), "Ljubljanska borza");
  EXPECT_EQ(closed.FieldByName("SfPogLkp").AsString(), "Klasična");
  data::DataSet running = Rows(pog.GetPog(101));
  EXPECT_EQ(running.FieldByName("PogActive").AsString(), "TRUE");
  EXPECT_EQ(running.FieldByName("ClaKdd").AsString(), "NE");
  EXPECT_EQ(running.FieldByName("KrtKDDSfDjvKratkoLKP").AsString(), "F1 TRŽENJE SKLADOV");
  EXPECT_TRUE(running.FieldByName("SfBntPogBon").IsNull());  // no assignment at all
  // An unknown contract id gives an empty string, not an empty packet.
  EXPECT_EQ(pog.GetPog(999), "");
}

// Among the 'D' rows whose VELJAOD is not after today, the latest VELJAOD wins and a tie goes to
// the highest IDPOGBON. If that winning row has AKT 'N', the result is null; the tariff does not
// fall back to the older row.
TEST_P(PogTest, TariffInForceIsTheNewestOfTheDayWithTheHighestKeyUnlessWithdrawn) {
  struct Case {
    const char* name;
    std::vector<std::tuple<int, int, int, const char*>> rows;  // id, tariff, days ago, akt
    std::optional<int64_t> inForce;
  };
  const Case cases[] = {
      {"same day, higher key wins", {{1, 3, 5, "D"}, {2, 4, 5, "D"}}, 4},
      {"higher key withdrawn hides the other", {{1, 3, 5, "D"}, {2, 4, 5, "N"}}, std::nullopt},
      {"valid from tomorrow is not yet in force", {{1, 3, 5, "D"}, {2, 4, -1, "D"}}, 3},
      {"valid from today is in force", {{1, 3, 5, "D"}, {2, 4, 0, "D"}}, 4},
      {"newer day wins over a higher key", {{2, 3, 5, "D"}, {1, 4, 1, "D"}}, 4},
  };
  for (const Case& c : cases) {
    // Each case starts from empty tables, so rows of earlier cases do not compete.
    Db().Execute("DELETE FROM POGBON");
    Db().Execute("DELETE FROM POG");
    AddContract(100, "N", "K100");
    for (const auto& [id, tariff, daysAgo, akt] : c.rows)
      AddTariff(id, 100, "D", tariff, daysAgo, akt);
    // A 'T' tariff is added in every case and is read into SFBNTTT on its own, always 7, so the
    // 'D' and 'T' choices are made independently.
    AddTariff(9, 100, "T", 7, 3);
    TPOGBONBODM pogBon(dm_.get());
    ASSERT_TRUE(pogBon.GetPogBon(100)) << c.name;
    const Value stored = pogBon.qPogBon().Get("SFBNT");
    // A null column is mapped to nullopt so it can be compared with the case's optional
    // expectation.
    EXPECT_EQ(stored.IsNull() ? std::nullopt : std::optional<int64_t>(stored.AsInt()), c.inForce)
        << c.name;
    EXPECT_EQ(pogBon.qPogBon().Get("SFBNTTT").AsInt(), 7);
    // The contract packet computes the same from one read for all its rows.
    data::DataSet row = Rows(TPOGBODM(dm_.get()).GetPog(100));
    const Value derived = row.FieldByName("SfBntPogBon").Get();
    EXPECT_EQ(derived.IsNull() ? std::nullopt : std::optional<int64_t>(derived.AsInt()), c.inForce)
        << c.name;
    EXPECT_EQ(row.FieldByName("SfBntTTPogBon").AsInt(), 7);
  }
  TPOGBONBODM pogBon(dm_.get());
  // Id 0 and a contract without tariff rows both give false.
  EXPECT_FALSE(pogBon.GetPogBon(0));
  EXPECT_FALSE(pogBon.GetPogBon(555));
}

// The type is trimmed (" D " is stored as "D"). A blank type, tariff 0 or contract 0 inserts
// nothing, so only the first of the four calls writes a row, with AKT 'D' and VELJAOD today.
TEST_P(PogTest, AddPogBonRecordsATariffFromToday) {
  AddContract(100, "N", "K100");
  TPOGBONBODM pogBon(dm_.get());
  pogBon.AddPogBon(100, " D ", 3);
  pogBon.AddPogBon(100, "  ", 3);
  pogBon.AddPogBon(100, "T", 0);
  pogBon.AddPogBon(0, "T", 5);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM POGBON").AsInt(), 1);
  EXPECT_EQ(Scalar("SELECT SFTYPE FROM POGBON"), Value("D"));
  EXPECT_EQ(Scalar("SELECT AKT FROM POGBON"), Value("D"));
  EXPECT_EQ(Scalar("SELECT VELJAOD FROM POGBON").AsDateTime(), today_);
  ASSERT_TRUE(pogBon.GetPogBon(100));  // in force from today
  EXPECT_EQ(pogBon.qPogBon().Get("SFBNT").AsInt(), 3);
}

TEST_P(PogTest, ContractListFiltersByStateAndHidesTechnicalContracts) {
  // The expected order in every case, 101, 102, 100, matches ascending KRTKDD (K1, K2, K3), not
  // the order of insertion.
  AddContract(100, "N", "K3");                     // running
  AddContract(101, "N", "K1", 0);                  // closed today
  AddContract(102, "U", "K2", 1);                  // closes tomorrow
  AddContract(103, "N", "K0", std::nullopt, "T");  // never listed
  AddContract(104, "C", "K4");                     // not an activity of the default set
  struct Case {
    const char* state;
    std::vector<int64_t> ids;
  };
  // "" lists every state and "closed" lists only the contract closed today. "active" lists the
  // rest: a contract closing tomorrow still counts as active.
  const Case cases[] = {{"", {101, 102, 100}}, {"active", {102, 100}}, {"closed", {101}}};
  for (const Case& c : cases) {
    const PogList list = TPOGBODM(dm_.get()).GetPogList(10, c.state, false, false);
    data::DataSet rows = Rows(list.packet);
    std::vector<int64_t> ids;
    for (rows.First(); !rows.Eof(); rows.Next()) ids.push_back(rows.FieldByName("IDPOG").AsInt());
    EXPECT_EQ(ids, c.ids) << c.state;
    // count is the number of rows in the packet, and firstIdPog is the IDPOG of its first row.
    EXPECT_EQ(list.count, static_cast<int64_t>(c.ids.size()));
    EXPECT_EQ(list.firstIdPog, c.ids.front());
  }
  // With both flags set, the active list shrinks to one row and the packet carries the client's
  // SFSOS "F".
  const PogList withType = TPOGBODM(dm_.get()).GetPogList(10, "active", true, true);
  EXPECT_EQ(withType.count, 1);
  EXPECT_NE(withType.packet.find("SFSOS=\"F\""), std::string::npos);
  // Client 0 gives an empty packet and zero in both counters.
  const PogList none = TPOGBODM(dm_.get()).GetPogList(0, "", false, false);
  EXPECT_EQ(none.packet, "");
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.firstIdPog, 0);
}

// PoslDjv is read as a comma-separated list of one-letter codes, each optionally in single quotes
// and padded with spaces. Two letters, a trailing comma or any extra text raises
// ecInvalidActivityCode before a list is returned.
TEST_P(PogTest, ActivitiesAndStatesFromOutsideAreReadAsCodesOrRefused) {
  AddContract(100, "N", "K1");
  AddContract(101, "U", "K2");
  struct Case {
    std::string poslDjv;
    std::vector<int64_t> ids;
    const char* error;
  };
  const Case cases[] = {
      {"N,U", {100, 101}, nullptr},         {"'U'", {101}, nullptr},
      {" 'N' , 'U' ", {100, 101}, nullptr}, {"N') OR ('1'='1", {}, "ecInvalidActivityCode"},
      {"NU", {}, "ecInvalidActivityCode"},  {"N,", {}, "ecInvalidActivityCode"}};
  for (const Case& c : cases) {
    dm_->PoslDjv = c.poslDjv;
    TPOGBODM pog(dm_.get());
    try {
      const PogList list = pog.GetPogList(10, "", false, false);
      EXPECT_EQ(c.error, nullptr) << c.poslDjv;
      EXPECT_EQ(list.count, static_cast<int64_t>(c.ids.size())) << c.poslDjv;
      EXPECT_EQ(pog.HasPogDjv(10, "U"), c.ids.back() == 101) << c.poslDjv;
    } catch (const RadodError& e) {
      EXPECT_STREQ(e.Name().c_str(), c.error) << c.poslDjv;
    }
  }
  // With PoslDjv empty, HasPogDjv reports whether the client has a contract of that activity, and
  // is false for client 0. A code that is empty, two letters or contains quotes raises
  // ecInvalidActivityCode.
  dm_->PoslDjv = "";
  TPOGBODM pog(dm_.get());
  EXPECT_TRUE(pog.HasPogDjv(10, "N"));
  EXPECT_FALSE(pog.HasPogDjv(0, "N"));
  for (const char* hostile : {"N' OR '1'='1", "", "NN"}) {
    try {
      pog.HasPogDjv(10, hostile);
      ADD_FAILURE() << hostile;
    } catch (const RadodError& e) {
      EXPECT_EQ(e.Name(), "ecInvalidActivityCode") << hostile;
    }
  }
  try {
    // A state other than the three used above raises ecInvalidPogListState.
    pog.GetPogList(10, "open' OR '1'='1", false, false);
    ADD_FAILURE();
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "ecInvalidPogListState");
  }
}

// Contracts are found by the client's bank card. "market" and "fund" give one row each, "manage"
// gives none and "" gives two, while all=true and the unrecognised kind "other" each give all
// three.
TEST_P(PogTest, PortalListAndSmallLookups) {
  AddContract(100, "N", "K1");
  AddContract(101, "X", "K2");
  AddContract(102, "C", "K3");
  Db().Execute("UPDATE POG SET KRTBIS = 'B1' WHERE IDPOG = 100");
  Db().Execute("INSERT INTO SIF (SSF, SIF, NZV) VALUES ('SKPPOG', 'A', 'Skupna')");
  TPOGBODM pog(dm_.get());
  struct Case {
    const char* kind;
    bool all;
    size_t rows;
  };
  for (const Case& c : {Case{"market", false, 1}, Case{"fund", false, 1}, Case{"manage", false, 0},
                        Case{"", false, 2}, Case{"", true, 3}, Case{"other", false, 3}}) {
    const std::string packet = pog.GetPogListKrtBnk("100001", "", c.all, c.kind);
    EXPECT_EQ(packet.empty() ? 0 : Rows(packet).RecordCount(), c.rows) << c.kind << c.all;
  }
  EXPECT_EQ(pog.GetPogListKrtBnk("nobody", "", true, ""), "");
  // The contract id is returned as text when KRTBIS and activity both match, otherwise an empty
  // string.
  EXPECT_EQ(pog.GetPogKrtBIS("B1", "N"), "100");
  EXPECT_EQ(pog.GetPogKrtBIS("B1", "X"), "");
  EXPECT_EQ(pog.GetSkpPogNzv("A"), "Skupna");
  // A key made of quotes gives an empty name, the same as an unknown key.
  EXPECT_EQ(pog.GetSkpPogNzv("' OR ''='"), "");
  // A successful locate leaves tPOG on the found contract, which the next line reads.
  ASSERT_TRUE(pog.LocatePogKrtKDD("K2"));
  EXPECT_EQ(pog.tPOG().Get("IDPOG").AsInt(), 101);
  EXPECT_FALSE(pog.LocatePog(555));
}

// Instantiates every PogTest test for both database backends.
RADOD_ON_BOTH_BACKENDS(PogTest);

}  // namespace
}  // namespace radod::domain
