// The schema installer on both backends: a new database gets the schema and the bootstrap
// rows, a second open changes nothing, other databases are left alone, the demo data set
// loads on request, and the declared column types come back as declared.
#include "data/schema/installer.h"
#include "security/password_hash.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "common/errors.h"
#include "common/text.h"
#include "data/db/column_type.h"
#include "data/db/dialect.h"
#include "data/schema/schema_text.h"
#include "support/db_backends.h"

namespace radod::data::schema {
namespace {

using db::Query;
using testing::DbTest;

// The demo password must match what the demo data set gives its users.
constexpr const char* kAdminPassword = "Zacetno.Geslo7";
constexpr const char* kDemoPassword = "Demo.2026";

// Installs under the default administrator name, which the tests find in USR as ADMIN, with a hash
// of kAdminPassword; demo chooses whether the demo data loads too.
InstallOptions Options(bool demo = false) {
  InstallOptions options;
  options.adminPasswordHash = security::HashPassword(kAdminPassword, true);
  options.loadDemo = demo;
  return options;
}

// A non-text value, null included, fails. libsodium's crypto_pwhash_str_verify reads algorithm and
// parameters from the encoded string and returns 0 only on a match. The password is passed by
// pointer and length.
bool VerifiesPassword(const Value& hash, const std::string& password) {
  if (!hash.Is<std::string>()) return false;
  return crypto_pwhash_str_verify(hash.Get<std::string>().c_str(), password.data(),
                                  password.size()) == 0;
}

// Gives the tests two read helpers over a fresh database that starts without the schema.
class SchemaInstallerTest : public DbTest {
 protected:
  // The first column of the first row, or null when there is no row.
  Value Scalar(const std::string& sql, db::ParamList params = {}) {
    Query q(Db(), sql);
    // Binds the given parameters before opening; an empty list binds none.
    q.Set(params).Open();
    // size_t{0} picks the column by position.
    return q.Next() ? q.Get(size_t{0}) : Value();
  }
  int64_t Count(const std::string& table) {
    // The table name is concatenated into the statement, so Count is used only with fixed names.
    return Scalar("SELECT COUNT(*) FROM " + table).Get<int64_t>();
  }
};

TEST_P(SchemaInstallerTest, EmptyDatabaseGetsSchemaAndBootstrapRows) {
  EXPECT_FALSE(HasSchema(Db()));
  // ASSERT, since every later check reads installed tables.
  ASSERT_EQ(EnsureSchema(Db(), Options()), InstallResult::Installed);
  EXPECT_TRUE(HasSchema(Db()));

  // The marker.
  EXPECT_EQ(Scalar("SELECT VERSION FROM RADOD_SCHEMA"), Value(kSchemaVersion));
  // "N" records that no demo data was loaded; the demo test sees "D".
  EXPECT_EQ(Scalar("SELECT DEMO FROM RADOD_SCHEMA"), Value("N"));

  // The settings row: a password policy under which a user without a change date must change.
  Query ini(
      Db(),
      "SELECT MINGSL, SPRGSLDNI, GSLCASESENS, USRCASESENS, OSBDOKSTDNI FROM INI WHERE IDINI = 1");
  ini.Open();
  ASSERT_TRUE(ini.Next());
  EXPECT_EQ(ini.Get("MINGSL"), Value(8));
  // Only a positive change interval is required, not a particular number of days.
  EXPECT_GT(ini.Get("SPRGSLDNI").Get<int64_t>(), 0);
  // The same "D" and "N" flags as DEMO: passwords are case-sensitive and user names are not.
  EXPECT_EQ(ini.Get("GSLCASESENS"), Value("D"));
  EXPECT_EQ(ini.Get("USRCASESENS"), Value("N"));
  EXPECT_EQ(ini.Get("OSBDOKSTDNI"), Value(0));
  // The settings table holds exactly one row.
  EXPECT_FALSE(ini.Next());

  // Every settings key the services read, with its default.
  const std::map<std::string, std::string> keys = {{"Racuni_36573", "N"},
                                                   {"Racuni_36573_BrezMenjave", "N"},
                                                   {"VprasalnikOpozorilo_36841", "N"},
                                                   {"VprasalnikOpozorilo_36841_IdVprInv", "0"},
                                                   {"SfVpDodatno_37089", "N"},
                                                   {"Xetra17", "N"},
                                                   {"Xetra17_KontrolaLeiStMesPred", "0"},
                                                   {"VprasalnikVeljavnostMesecev", "0"},
                                                   {"VprasalnikVeljavnostDejavnosti", ""},
                                                   {"MiFID_KontrolaProfila", "N"},
                                                   {"Poslovalnica01_36920", "N"},
                                                   {"VprasalnikKontrolaProf", "N"},
                                                   {"DeaktivacijaZakZast_37567", "N"},
                                                   {"PogNepDok_39795", "N"},
                                                   {"ZDBK_CBS_40251", "N"},
                                                   {"ExAnte_40297", "N"},
                                                   {"XetraT7_SfTrgSIENTER", "0"},
                                                   {"XetraT7_80", "N"},
                                                   {"PortalNovoVrednotenje", "N"},
                                                   {"PortalTecajnica_v2", "N"},
                                                   {"DTVO", "N"},
                                                   {"HasKpnPtf", "N"},
                                                   {"ObrObrDanMinusEna", "N"},
                                                   {"KpnUpostevajIndex0", "N"},
                                                   {"BntTTEnabled", "N"},
                                                   {"OznakaClana", ""},
                                                   {"RCN4443", "N"},
                                                   {"PoslovalniceNoviObrasci", "N"},
                                                   {"NovoStevilcenjeKnjigeNarocil", "N"},
                                                   {"IzvorPogodbe", "N"},
                                                   {"IzvorPogodbeDefault", ""},
                                                   {"ZDBK_SoglasjeSolvante", ""},
                                                   {"ZDBK_SfPogSrcSolvanta", ""},
                                                   {"NoSfSgsBntCheck", "N"},
                                                   {"DefSfPri", "N"},
                                                   {"DefSfPro", "N"},
                                                   {"PoslovalnicaOtvTrg_35793", "N"},
                                                   {"SfPogHramba_35982", ""},
                                                   {"SfPogPosredovanje_35982", ""},
                                                   {"DavIzjava_VrsteSklada", ""},
                                                   {"BntPvzFix_40159", "N"},
                                                   {"PreverjanjeSoglasja", "N"},
                                                   {"SfRcv_TRR", "Q"}};
  // Each key is read by bound parameter, since some keys carry characters that matter in SQL text.
  for (const auto& [key, value] : keys) {
    const Value stored = Scalar("SELECT VREDNOST FROM INISET WHERE KLJUC = :K", {{"K", key}});
    // An empty text may come back as null (PostgreSQL keeps '', a layer may not).
    EXPECT_TRUE(stored == Value(value) || (value.empty() && stored.IsNull()))
        << key << " = " << (stored.Is<std::string>() ? stored.Get<std::string>() : "(null)");
  }
  // The row count matching the map size means the installer adds no keys beyond these.
  EXPECT_EQ(Count("INISET"), static_cast<int64_t>(keys.size()));

  // The identifier row, the counter of the order book and the sequence map.
  EXPECT_EQ(Scalar("SELECT ID FROM ID WHERE ID = 1"), Value(1));
  // The order-book counter starts at 0.
  EXPECT_EQ(Scalar("SELECT ST FROM ST WHERE SFST = 'N' AND SFKNG = 'K'"), Value(0));
  // KIVSEQ maps an identifier name to the sequence that serves it.
  EXPECT_EQ(Scalar("SELECT SEQNAME FROM KIVSEQ WHERE IDNAME = 'ID_OVR_REZULTAT'"),
            Value("OSB_VPRASALNIK_REZULTAT_SEQ"));

  // Sequences start at 1.
  for (const char* sequence : {"ACT_IDACT_SEQ", "KATOSB_KATOSBID_SEQ", "USR_GSL_ID_SEQ",
                               "OSB_VPRASALNIK_SEQ", "NETPT_IDNETPT_SEQ", "DOG_IDDOG_SEQ"})
    EXPECT_EQ(Scalar(std::string("SELECT ") + sequence + ".NEXTVAL AS N FROM DUAL"), Value(1))
        << sequence;

  // One administrator: active, the initial password only as an Argon2id hash, no change date
  // (so the first login demands a new password), both applications.
  EXPECT_EQ(Count("USR"), 1);
  // Reads the administrator's row to check password storage and links.
  Query admin(Db(),
              "SELECT GSL, DANSPRGSL, GSLNAP, AKT, SFORG, SFOSB FROM USR WHERE USR = 'ADMIN'");
  admin.Open();
  ASSERT_TRUE(admin.Next());
  const Value gsl = admin.Get("GSL");
  ASSERT_TRUE(gsl.Is<std::string>());
  // The encoded hash starts with its algorithm prefix.
  EXPECT_TRUE(gsl.Get<std::string>().starts_with("$argon2id$"));
  // The plain password appears nowhere in the stored text.
  EXPECT_EQ(gsl.Get<std::string>().find(kAdminPassword), std::string::npos);
  EXPECT_TRUE(VerifiesPassword(gsl, kAdminPassword));
  // A wrong password fails, so the verifier is not accepting everything.
  EXPECT_FALSE(VerifiesPassword(gsl, "wrong"));
  EXPECT_TRUE(admin.Get("DANSPRGSL").IsNull());
  // GSLNAP starts at 0.
  EXPECT_EQ(admin.Get("GSLNAP"), Value(0));
  EXPECT_EQ(admin.Get("AKT"), Value("D"));
  // The organisation and person keys are followed through bound parameters to rows that must
  // exist.
  EXPECT_EQ(Scalar("SELECT NZV FROM ORG WHERE SFORG = :O", {{"O", admin.Get("SFORG")}}),
            Value("Centrala"));
  EXPECT_EQ(Scalar("SELECT NZV FROM OSB WHERE SFOSB = :O", {{"O", admin.Get("SFOSB")}}),
            Value("ADMINISTRATOR"));
  // Two of the administrator's rights rows carry these codes; the rights test counts five rows in
  // all.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM RGT WHERE USR = 'ADMIN' AND SFRGT IN ('061', '063')"),
            Value(2));

  // No demo rows.
  EXPECT_EQ(Count("SFVP"), 0);
  // Without the demo, SFVP and POG stay empty.
  EXPECT_EQ(Count("POG"), 0);
}

TEST_P(SchemaInstallerTest, SecondOpenLeavesDataAsItIs) {
  ASSERT_EQ(EnsureSchema(Db(), Options()), InstallResult::Installed);
  const Value hash = Scalar("SELECT GSL FROM USR WHERE USR = 'ADMIN'");
  Db().Execute("UPDATE INISET SET VREDNOST = 'D' WHERE KLJUC = 'Xetra17'");
  Db().Execute("UPDATE INI SET MINGSL = 12 WHERE IDINI = 1");
  // Drawing 1 now makes the later draw of 2 prove the sequence was not recreated.
  EXPECT_EQ(Scalar("SELECT ACT_IDACT_SEQ.NEXTVAL AS N FROM DUAL"), Value(1));

  // Had these options been applied they would load the demo and store another hash;
  // AlreadyInstalled means neither happens.
  InstallOptions other = Options(true);
  other.adminPasswordHash = security::HashPassword("Drugo.Geslo9", true);
  EXPECT_EQ(EnsureSchema(Db(), other), InstallResult::AlreadyInstalled);

  // A second connection to the same database sees the same.
  auto second = Database().Connect();
  // The marker is read from the database, not from the connection, so a new connection also sees
  // it.
  EXPECT_EQ(EnsureSchema(*second, other), InstallResult::AlreadyInstalled);

  EXPECT_EQ(Scalar("SELECT VREDNOST FROM INISET WHERE KLJUC = 'Xetra17'"), Value("D"));
  EXPECT_EQ(Scalar("SELECT MINGSL FROM INI WHERE IDINI = 1"), Value(12));
  // The administrator's hash is untouched by the second open's different password.
  EXPECT_EQ(Scalar("SELECT GSL FROM USR WHERE USR = 'ADMIN'"), hash);
  EXPECT_EQ(Count("USR"), 1);
  EXPECT_EQ(Count("SFVP"), 0);
  // The sequence continues from 1 to 2.
  EXPECT_EQ(Scalar("SELECT ACT_IDACT_SEQ.NEXTVAL AS N FROM DUAL"), Value(2));
}

// A database holding any other table counts as foreign: NotEmpty comes back and no schema tables
// are created.
TEST_P(SchemaInstallerTest, DatabaseOfAnotherOriginIsLeftAlone) {
  Db().Execute("CREATE TABLE FOREIGN_DATA (A INTEGER)");
  Db().Execute("INSERT INTO FOREIGN_DATA (A) VALUES (7)");
  EXPECT_EQ(EnsureSchema(Db(), Options()), InstallResult::NotEmpty);
  EXPECT_FALSE(HasSchema(Db()));
  EXPECT_EQ(Scalar("SELECT A FROM FOREIGN_DATA"), Value(7));
  // INI was never created, so reading it throws.
  EXPECT_THROW(Db().Execute("SELECT * FROM INI"), RadodError);
}

TEST_P(SchemaInstallerTest, RefusedOptionsInstallNothing) {
  struct Case {
    std::string user, password, ecName;
  };
  // The password case keeps a valid user; the others refuse the user when it is empty, 21
  // characters long or starts with a blank.
  const Case cases[] = {
      {"ADMIN", "", "ecSchemaNoAdminPassword"},
      {"", kAdminPassword, "ecSchemaBadAdminUser"},
      {std::string(21, 'A'), kAdminPassword, "ecSchemaBadAdminUser"},
      {" ADMIN", kAdminPassword, "ecSchemaBadAdminUser"},
  };
  for (const Case& c : cases) {
    InstallOptions options;
    options.adminUser = c.user;
    // An empty password gives an empty hash rather than a hash of "".
    options.adminPasswordHash = c.password.empty() ? "" : security::HashPassword(c.password, true);
    try {
      EnsureSchema(Db(), options);
      // ADD_FAILURE records the missing throw and lets the loop go on to the next case.
      ADD_FAILURE() << "no failure for user '" << c.user << "'";
    } catch (const RadodError& e) {
      EXPECT_EQ(e.Name(), c.ecName) << c.user;
    }
    // A refusal installs nothing, so every case starts from an empty database again.
    EXPECT_FALSE(HasSchema(Db()));
  }
}

TEST_P(SchemaInstallerTest, AdministratorNameIsTheCallersChoice) {
  InstallOptions options = Options();
  options.adminUser = "SKRBNIK";
  ASSERT_EQ(EnsureSchema(Db(), options), InstallResult::Installed);
  EXPECT_TRUE(
      VerifiesPassword(Scalar("SELECT GSL FROM USR WHERE USR = 'SKRBNIK'"), kAdminPassword));
  // The chosen name receives the full set of five rights rows.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM RGT WHERE USR = 'SKRBNIK'"), Value(5));
}

TEST_P(SchemaInstallerTest, DemoLoadsWithTheSchemaOnRequest) {
  ASSERT_EQ(EnsureSchema(Db(), Options(true)), InstallResult::Installed);
  // The marker records that the demo was loaded.
  EXPECT_EQ(Scalar("SELECT DEMO FROM RADOD_SCHEMA"), Value("D"));
  EXPECT_EQ(Count("POG"), 4);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SFVP WHERE NETPRIKAZ = 'D'"), Value(3));
  EXPECT_EQ(Count("TCN"), 3);
  EXPECT_EQ(Count("VLN"), 3);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KATOSB"), Value(3));
  EXPECT_EQ(Count("KOMITENT_PER") + Count("KOMITENT_CPY"), 3);
  // The contract's trades in the security sum to 100, read back as a floating value.
  EXPECT_EQ(Scalar("SELECT SUM(VP) FROM DOG WHERE IDPOG = 100 AND SFVP = 101"), Value(100.0));
  // Each demo user verifies against the demo password, not the administrator's.
  for (const char* user : {"POSLOVALNICA", "CENTRALA", "VAREDUZUR"})
    EXPECT_TRUE(VerifiesPassword(Scalar("SELECT GSL FROM USR WHERE USR = :U", {{"U", user}}),
                                 kDemoPassword))
        << user;
  // A buy order's path: the client's contract, its cash account of the kind the lists show,
  // the security listed on a domestic market with a price.
  EXPECT_EQ(Scalar("SELECT R.SFRCN FROM RCN R, INISET I WHERE R.IDPOG = 100 AND R.SFRCV = "
                   "I.VREDNOST AND I.KLJUC = 'SfRcv_TRR'"),
            Value(1000));
  // The security's market row carries "S" in SFDRZTRG.
  EXPECT_EQ(Scalar("SELECT T.SFDRZTRG FROM KTC K, TRG T WHERE K.SFTRG = T.SFTRG AND K.SFVP = 101"),
            Value("S"));
  // New keys follow the demo rows.
  EXPECT_EQ(Scalar("SELECT IDPOG FROM ID WHERE ID = 1"), Value(200));
  EXPECT_EQ(Scalar("SELECT DOG_IDDOG_SEQ.NEXTVAL AS N FROM DUAL"), Value(4));
  // A database already holding the demo gets nothing more: false, and POG keeps 4 rows.
  EXPECT_FALSE(LoadDemoData(Db()));
  EXPECT_EQ(Count("POG"), 4);
}

TEST_P(SchemaInstallerTest, DemoLoadsIntoAnInstalledDatabaseOnce) {
  // Without the schema, loading the demo throws.
  EXPECT_THROW(LoadDemoData(Db()), RadodError);
  ASSERT_EQ(EnsureSchema(Db(), Options()), InstallResult::Installed);
  // The first load into an installed database returns true; the second returns false and adds
  // nothing.
  EXPECT_TRUE(LoadDemoData(Db()));
  EXPECT_EQ(Count("POG"), 4);
  EXPECT_FALSE(LoadDemoData(Db()));
  EXPECT_EQ(Count("POG"), 4);
}

// Column definitions of schema/tables.sql: table → (column, declared type).
std::map<std::string, std::vector<std::pair<std::string, std::string>>> DeclaredColumns() {
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> out;
  // Parses the embedded table script line by line.
  std::istringstream in{std::string(kTablesSql)};
  // A table opens only on an exact line "CREATE TABLE name (".
  const std::regex tableLine(R"(^CREATE TABLE (\w+) \($)");
  // A column line is indented: a name, optionally quoted, then a type that may be the two words
  // DOUBLE PRECISION and may carry (n) or (n,s); anything after the type is ignored.
  const std::regex columnLine(
      R"(^\s+("?\w+"?)\s+((?:DOUBLE PRECISION|\w+)(?:\(\d+(?:,\d+)?\))?).*$)");
  std::string line, table;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_match(line, m, tableLine)) {
      table = m[1];
    } else if (line.starts_with(")")) {
      table.clear();
    } else if (!table.empty() && std::regex_match(line, m, columnLine) && m[1] != "PRIMARY") {
      std::string name = m[1];
      // Quotes are removed and the name is upper-cased to match how columns are reported.
      std::erase(name, '"');
      out[table].emplace_back(ToUpperAscii(name), m[2]);
    }
  }
  return out;
}

TEST_P(SchemaInstallerTest, DeclaredColumnTypesComeBackAsDeclared) {
  ASSERT_EQ(EnsureSchema(Db(), Options()), InstallResult::Installed);
  const auto tables = DeclaredColumns();
  // More than 100 tables shows the parser matched the script rather than almost nothing.
  ASSERT_GT(tables.size(), 100u);
  for (const auto& [table, columns] : tables) {
    // SELECT * must return the columns in declared order, since they are compared by position.
    Query q(Db(), "SELECT * FROM " + table);
    q.Open();
    ASSERT_EQ(q.Columns().size(), columns.size()) << table;
    for (size_t i = 0; i < columns.size(); ++i) {
      const auto& [name, declared] = columns[i];
      // ParseDeclaredType turns the declared text into the type, size and scale a query should
      // report.
      const db::DeclaredType want = db::ParseDeclaredType(declared);
      const db::ColumnInfo& got = q.Columns()[i];
      EXPECT_EQ(got.name, name) << table;
      // PostgreSQL stores memo columns as text and reports them as text of unknown width.
      if (IsPg() && want.type == FieldType::Memo) continue;
      EXPECT_EQ(got.type, want.type) << table << "." << name << " " << declared;
      EXPECT_EQ(got.size, want.size) << table << "." << name << " " << declared;
      EXPECT_EQ(got.scale, want.scale) << table << "." << name << " " << declared;
    }
  }
}

TEST_P(SchemaInstallerTest, TextColumnsCompareBytewise) {
  ASSERT_EQ(EnsureSchema(Db(), Options()), InstallResult::Installed);
  const std::vector<std::string> names = {"NOVAK", "NOVAKž", "NOVAKč", "NOVAKa", "NOVAKZ", "NOVAL"};
  // Pre-increment gives the keys 101 to 106.
  int id = 100;
  for (const std::string& n : names)
    Db().Execute("INSERT INTO OSB (SFOSB, NZV) VALUES (:ID, :NZV)", {{"ID", ++id}, {"NZV", n}});
  // The prefix range of the filter language, closed by the sort-last sentinel.
  Query range(Db(), "SELECT NZV FROM OSB WHERE NZV >= 'NOVAK' AND NZV <= 'NOVAK" +
                        std::string(db::kSortLastChar) + "' ORDER BY NZV");
  range.Open();
  std::vector<std::string> got;
  while (range.Next()) got.push_back(range.Get(size_t{0}).Get<std::string>());
  // Bytewise order puts 'Z' (0x5A) before 'a' (0x61) before the UTF-8 leads of č (0xC4) and ž
  // (0xC5). "NOVAL" falls outside because 'L' sorts after 'K'.
  EXPECT_EQ(got, (std::vector<std::string>{"NOVAK", "NOVAKZ", "NOVAKa", "NOVAKč", "NOVAKž"}));
}

// Instantiates every TEST_P of the installer fixture once per backend.
RADOD_ON_BOTH_BACKENDS(SchemaInstallerTest);

}  // namespace
}  // namespace radod::data::schema
