// Tables of the business-object and settings tests, and a pool on the test database.
#include "data/bo/test_tables.h"

#include <map>
#include <string>

namespace radod::testing {
namespace {

// Maps each table name to its CREATE statement. CreateTables picks the statements by these keys.
const std::map<std::string_view, std::string_view> kTables = {
    {"INISET",
     "CREATE TABLE INISET (KLJUC VARCHAR(50) NOT NULL PRIMARY KEY, VREDNOST VARCHAR(255))"},
    {"INI",
     "CREATE TABLE INI (IDINI INTEGER NOT NULL PRIMARY KEY, IMPORTDIR VARCHAR(40), EXPORTDIR "
     "VARCHAR(40), INSTALLDIR VARCHAR(128), IDPOGBRZ INTEGER, IDPOGBRZPKT INTEGER, IDPOGPSRG "
     "INTEGER, IDPOGUPRPRVG INTEGER, IMPORT852 VARCHAR(1), IDFMTRAZP SMALLINT, IDFMTPOSLI "
     "SMALLINT, TIPBAZE VARCHAR(1), SFDOGSTOMINUS INTEGER, SFDOGSTOPLUS INTEGER, MINGSL INTEGER, "
     "SPRGSLDNI INTEGER, MINUSRLEN DOUBLE PRECISION, SFBNT SMALLINT, SFVLNF VARCHAR(1), SFVLNP "
     "VARCHAR(1), SFORG SMALLINT, SFBNTTT SMALLINT, SFBNTPRIV SMALLINT, SFBNTTTPRIV SMALLINT, "
     "SFBNTLEZTT SMALLINT, SFBNTLEZTTPRIV SMALLINT, GSLCASESENS VARCHAR(1), USRCASESENS "
     "VARCHAR(1), OSBDOKSTDNI INTEGER)"},
    {"EUROOBD",
     "CREATE TABLE EUROOBD (OZNAKA VARCHAR(2) NOT NULL PRIMARY KEY, DANOD TIMESTAMP, DANDO "
     "TIMESTAMP, SFVLTFROM VARCHAR(1), SFVLTTO VARCHAR(1), SFVPFROM SMALLINT, SFVPTO SMALLINT, "
     "TCJVLT DOUBLE PRECISION, TCJVLTFAKTOR INTEGER, K1 DOUBLE PRECISION, K2 DOUBLE PRECISION, "
     "K3 DOUBLE PRECISION)"},
    {"VLN",
     "CREATE TABLE VLN (SFVLN VARCHAR(1) NOT NULL, SFVLT VARCHAR(1) NOT NULL, DAN DATE NOT NULL, "
     "TCJ DOUBLE PRECISION, STV DOUBLE PRECISION, PRIMARY KEY (SFVLN, SFVLT, DAN))"},
    {"KTC",
     "CREATE TABLE KTC (SFKTC INTEGER NOT NULL PRIMARY KEY, SFVP SMALLINT, SFTRG INTEGER, DAN "
     "DATE, DANPRK DATE, SFSGT VARCHAR(10))"},
    {"BOROWS", "CREATE TABLE BOROWS (ID INTEGER NOT NULL PRIMARY KEY, NAZIV VARCHAR(20))"},
};

}  // namespace

void CreateTables(data::db::Connection& db, std::initializer_list<std::string_view> names) {
  // The statements run in the order the names are given. An unknown name makes map::at throw
  // std::out_of_range before anything is executed for it.
  for (const std::string_view name : names) db.Execute(kTables.at(name));
}

// Builds a pool with the caller's MAXCON, MINCON 1, REQTO 1 and timing.second set to 100 ms. The
// item factory captures the database by reference, so the database must outlive the pool. The pool
// is initialized with the optional hook before it is returned.
std::unique_ptr<data::pool::TPoolManager> StartPool(
    const FreshDatabase& database, int maxcon,
    const data::pool::TPoolManager::FirstItemHook& hook) {
  data::pool::PoolSettings settings;
  settings.MAXCON = maxcon;
  settings.MINCON = 1;
  settings.REQTO = 1;
  data::pool::PoolTiming timing;
  timing.second = std::chrono::milliseconds(100);
  auto pool = std::make_unique<data::pool::TPoolManager>(
      settings, [&database] { return std::make_unique<data::pool::TDM>(database.Connect()); },
      timing);
  pool->Initialize(hook);
  return pool;
}

// Counts the items the pool holds minus those in use. For example, one created item with none in
// use gives 1.
size_t FreeItemCount(const data::pool::TPoolManager& pool) {
  return pool.ItemCount() - pool.InUseCount();
}

}  // namespace radod::testing
