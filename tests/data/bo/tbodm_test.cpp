// The business-object base: taking and returning the pool item on every exit path, binding
// of the module's data sets, export of a data set from its current row, the export convention.
#include "data/bo/tbodm.h"

#include <gtest/gtest.h>

#include "common/errors.h"
#include "data/bo/test_tables.h"
#include "data/query/filter_table.h"
#include "datapacket/packet_reader.h"

namespace radod::data::bo {
namespace {

using testing::DbTest;

// The packet read back into a data set (closed and empty when it does not load).
DataSet ReadPacket(const std::string& text) {
  // The result of LoadPacket is not checked. The data set is returned whether or not the text
  // loaded.
  DataSet ds;
  datapacket::LoadPacket(text, ds);
  return ds;
}

// A module with one query on BOROWS and a call that fails halfway.
class TBoRowsBODM : public TBODM {
 public:
  // The pool constructor takes an item from the pool, while the TDM* constructor binds to an item
  // the caller owns. Both register the two data sets only after the base is built.
  explicit TBoRowsBODM(pool::TPoolManager& pool) : TBODM(pool) { Init(); }
  explicit TBoRowsBODM(pool::TDM* dm) : TBODM(dm) { Init(); }

  std::string GetRows(bool emptyWhenNoRow) {
    // Passes the module's query, provider and client data set to the base export.
    return ExportByConvention(qRows, dspRows, cdsRows, emptyWhenNoRow);
  }
  // Sets a user on the item before the failing open, so the test can check that the context is
  // cleared when the item goes back.
  void FailingCall() {
    DM()->Usr = "ANA";
    qRows.SetSQL("SELECT * FROM NO_SUCH_TABLE");
    qRows.Open();
  }

  query::TFQuery qRows;
  query::TFilter tRows;
  TDataSetProvider dspRows;
  TClientDataSet cdsRows{"dspRows"};

 private:
  void Init() {
    qRows.SetSQL("SELECT ID, NAZIV FROM BOROWS ORDER BY ID");
    tRows.SetTableName("BOROWS");
    RegisterDataSet(qRows);
    RegisterDataSet(tRows);
  }
};

// A module whose own constructor fails after the base has taken the item.
class TFailingBODM : public TBODM {
 public:
  // Throws after the base constructor has already taken an item; the base destructor then runs and
  // must hand the item back.
  explicit TFailingBODM(pool::TPoolManager& pool) : TBODM(pool) {
    throw RadodError(ec::InternalError);
  }
};

class TBODMTest : public DbTest {
 protected:
  // Fills BOROWS with rows 1 to 4, named "vrstica 1" to "vrstica 4".
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped()) return;
    testing::CreateTables(Db(), {"BOROWS"});
    for (int id = 1; id <= 4; ++id)
      Db().Execute("INSERT INTO BOROWS (ID, NAZIV) VALUES (:ID, :NAZIV)",
                   {{"ID", id}, {"NAZIV", "vrstica " + std::to_string(id)}});
  }
};

TEST_P(TBODMTest, PooledModuleGivesItsItemBackOnEveryExitPath) {
  auto pool = testing::StartPool(Database(), 1);
  // With one item, the second iteration can only construct if the first module's destructor
  // returned the item.
  for (int call = 0; call < 2; ++call) {  // MAXCON 1: the second call needs the first's item
    TBoRowsBODM module(*pool);
    EXPECT_TRUE(module.FromPool());
    EXPECT_EQ(testing::FreeItemCount(*pool), 0u);
    EXPECT_NE(module.GetRows(false), "");
  }
  EXPECT_EQ(testing::FreeItemCount(*pool), 1u);

  // The item pointer stays usable after the module is gone because the pool owns the item. This
  // lets the test check Usr after the exception.
  pool::TDM* item = nullptr;
  try {
    TBoRowsBODM module(*pool);
    item = module.DM();
    module.FailingCall();
    ADD_FAILURE() << "the call should fail";
  } catch (const RadodError&) {
  }
  EXPECT_EQ(testing::FreeItemCount(*pool), 1u);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Usr, "");  // the context was cleared when the item went back

  // A derived constructor that throws still returns the item, so the free count stays at 1.
  EXPECT_THROW(TFailingBODM module(*pool), RadodError);
  EXPECT_EQ(testing::FreeItemCount(*pool), 1u);
}

TEST_P(TBODMTest, PooledConstructorClearsTheContextItTakesOver) {
  auto pool = testing::StartPool(Database(), 1);
  // The only item is acquired, given context values and released, so the module must take that
  // same item and reset its Usr, SID and SfOrg.
  pool::TDM& dm = pool->Acquire();
  dm.Usr = "OLD";
  dm.SID = "S1";
  dm.SfOrg = 7;
  dm.Rcn4443 = true;
  pool->Release(dm);
  TBoRowsBODM module(*pool);
  ASSERT_EQ(module.DM(), &dm);
  EXPECT_EQ(dm.Usr, "");
  EXPECT_EQ(dm.SID, "");
  EXPECT_EQ(dm.SfOrg, 0);
  EXPECT_TRUE(dm.Rcn4443);  // login-only fields stay
  EXPECT_TRUE(module.CalcEnabled());
}

// A second module on the exhausted pool fails with ecServerError. The first module keeps its item
// and context, and returns the item when it leaves the scope.
TEST_P(TBODMTest, OverloadedPoolFailsTheConstructorWithoutReleasingAnything) {
  auto pool = testing::StartPool(Database(), 1);
  {
    TBoRowsBODM first(*pool);
    first.DM()->Usr = "ANA";
    try {
      TBoRowsBODM second(*pool);
      ADD_FAILURE() << "the pool is exhausted";
    } catch (const RadodError& e) {
      EXPECT_EQ(e.Name(), "ecServerError");
    }
    EXPECT_EQ(pool->InUseCount(), 1u);
    EXPECT_EQ(first.DM()->Usr, "ANA");
  }
  EXPECT_EQ(testing::FreeItemCount(*pool), 1u);
}

// A module built on another module's item does not own it. Destroying it leaves one item in use
// and keeps the owner's Usr.
TEST_P(TBODMTest, ModuleOnAGivenConnectionModuleKeepsTheItem) {
  auto pool = testing::StartPool(Database(), 1);
  TBoRowsBODM owner(*pool);
  owner.DM()->Usr = "ANA";
  {
    TBoRowsBODM bound(owner.DM());
    EXPECT_FALSE(bound.FromPool());
    EXPECT_TRUE(bound.CalcEnabled());
    EXPECT_EQ(bound.qRows.GetConnection(), &owner.DM()->dbKiv());
    EXPECT_NE(bound.GetRows(false), "");
  }
  EXPECT_EQ(pool->InUseCount(), 1u);
  EXPECT_EQ(owner.DM()->Usr, "ANA");
}

// Rebinding a pooled module to nullptr does not lose its pooled item; the destructor still returns
// it.
TEST_P(TBODMTest, PooledModuleReturnsItsItemEvenWhenBoundElsewhere) {
  auto pool = testing::StartPool(Database(), 1);
  {
    TBoRowsBODM module(*pool);
    module.SetDM(nullptr);
  }
  EXPECT_EQ(testing::FreeItemCount(*pool), 1u);
}

// A data set registered after construction is bound at once to the current item. SetDM(nullptr)
// unbinds and closes every registered set, and binding again reattaches them all, including the
// late one.
TEST_P(TBODMTest, SetDMBindsEveryDataSetOfTheModule) {
  pool::TDM dm(Database().Connect());
  TBoRowsBODM module(&dm);
  query::TFQuery later;
  module.RegisterDataSet(later);
  EXPECT_EQ(module.qRows.GetConnection(), &dm.dbKiv());
  EXPECT_EQ(module.tRows.GetConnection(), &dm.dbKiv());
  EXPECT_EQ(later.GetConnection(), &dm.dbKiv());
  module.qRows.Open();
  module.tRows.Open();
  EXPECT_TRUE(module.tRows.FindKeyRange({Value(2)}));
  module.SetDM(nullptr);
  EXPECT_EQ(module.DM(), nullptr);
  EXPECT_EQ(module.qRows.GetConnection(), nullptr);
  EXPECT_EQ(module.tRows.GetConnection(), nullptr);
  EXPECT_EQ(later.GetConnection(), nullptr);
  EXPECT_FALSE(module.qRows.Active());  // unbinding closes
  EXPECT_FALSE(module.tRows.Active());
  try {
    module.qRows.Open();
    ADD_FAILURE() << "an unbound query cannot open";
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "ecNoConnection");
  }
  module.SetDM(&dm);
  EXPECT_EQ(later.GetConnection(), &dm.dbKiv());
}

// GetRows(true) exports all four rows and leaves the query closed. On an empty table, true gives
// "" and false gives a packet with METADATA and no rows. A failing query throws and also leaves
// the query closed.
TEST_P(TBODMTest, ExportConventionAnswersEmptyTextOrEmptyPacketAndClosesTheQuery) {
  pool::TDM dm(Database().Connect());
  TBoRowsBODM module(&dm);
  const std::string all = module.GetRows(true);
  EXPECT_FALSE(module.qRows.Active());
  const DataSet read = ReadPacket(all);
  ASSERT_EQ(read.RecordCount(), 4u);
  EXPECT_EQ(read.Rows()[3].values[1], Value("vrstica 4"));

  Db().Execute("DELETE FROM BOROWS");
  EXPECT_EQ(module.GetRows(true), "");
  EXPECT_FALSE(module.qRows.Active());
  const std::string empty = module.GetRows(false);
  EXPECT_NE(empty.find("METADATA"), std::string::npos);
  EXPECT_EQ(ReadPacket(empty).RecordCount(), 0u);

  module.qRows.SetSQL("SELECT ID FROM NO_SUCH_TABLE");
  EXPECT_ANY_THROW(module.GetRows(false));
  EXPECT_FALSE(module.qRows.Active());
}

RADOD_ON_BOTH_BACKENDS(TBODMTest);

// Rows 1..5 of one integer field.
DataSet FiveRows() {
  DataSet ds({FieldDef{"N", FieldType::Int32}});
  ds.Open();
  for (int i = 1; i <= 5; ++i) ds.LoadRow({Value(i)});
  return ds;
}

// Collects field 0 of every row of the module's cdsExport.
std::vector<int64_t> Exported(TBODM& module) {
  std::vector<int64_t> out;
  for (const Row& row : module.cdsExport().Rows()) out.push_back(row.values[0].AsInt());
  return out;
}

// A module without a connection can still export. Starting at the current row, -1 takes every
// remaining row and n takes at most n. For example, MoveTo(4) with count 3 yields only 5, and a
// cursor past the end yields nothing.
TEST(TBODMExport, ExportsFromTheSourcesCurrentRowAsManyRowsAsAsked) {
  TBODM module(static_cast<pool::TDM*>(nullptr));
  DataSet source = FiveRows();
  struct Case {
    int moveTo;  // -1: the cursor after the last row
    int64_t count;
    std::vector<int64_t> expected;
  };
  const Case cases[] = {
      {0, -1, {1, 2, 3, 4, 5}},
      {2, -1, {3, 4, 5}},
      {2, 2, {3, 4}},
      {4, 3, {5}},
      {1, 0, {}},
      {-1, -1, {}},
  };
  for (const Case& c : cases) {
    if (c.moveTo < 0) {
      // Last and then Next leave the cursor after the final row.
      source.Last();
      source.Next();
    } else {
      source.MoveTo(c.moveTo);
    }
    module.ExportQuery(source, c.count);
    EXPECT_EQ(Exported(module), c.expected) << c.moveTo << " " << c.count;
    EXPECT_EQ(module.cdsExport().Fields()[0].name, "N");
    EXPECT_EQ(module.dspExport().GetDataSet(), &source);
    EXPECT_EQ(module.cdsExport().ProviderName, "dspExport");
  }
  // Checks that the XML packet round trips: starting at index 2 gives three rows, beginning with
  // the value 3.
  source.MoveTo(2);
  module.ExportQuery(source, -1);
  const DataSet packet = ReadPacket(module.cdsExport().XMLData());
  EXPECT_EQ(packet.RecordCount(), 3u);
  EXPECT_EQ(packet.Rows()[0].values[0], Value(3));
}

// Exporting a closed source fails with ecDataSetClosed. Calculation starts enabled and follows
// DisableCalc and EnableCalc.
TEST(TBODMExport, ClosedSourceFailsAndCalcFlagSwitches) {
  TBODM module(static_cast<pool::TDM*>(nullptr));
  DataSet closed({FieldDef{"N", FieldType::Int32}});
  try {
    module.ExportQuery(closed, -1);
    ADD_FAILURE() << "a closed source cannot be exported";
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "ecDataSetClosed");
  }
  EXPECT_TRUE(module.CalcEnabled());
  module.DisableCalc();
  EXPECT_FALSE(module.CalcEnabled());
  module.EnableCalc();
  EXPECT_TRUE(module.CalcEnabled());
}

// The default constructor takes its item from the pool installed by SetPoolManager and returns it
// at destruction. The pool is uninstalled afterwards because it is process-wide.
TEST(TBODMPool, DefaultConstructorTakesFromTheProcessPool) {
  pool::PoolSettings settings;
  settings.MAXCON = 1;
  pool::TPoolManager pool(settings, [] {
    return std::make_unique<pool::TDM>(
        db::Connection::Open({"KIV", db::Backend::SQLite, ":memory:", "SQLITE"}, "u", "p"));
  });
  pool.Initialize();
  pool::SetPoolManager(&pool);
  {
    TBODM module;
    EXPECT_TRUE(module.FromPool());
    EXPECT_EQ(pool.InUseCount(), 1u);
  }
  EXPECT_EQ(pool.InUseCount(), 0u);
  pool::SetPoolManager(nullptr);
}

}  // namespace
}  // namespace radod::data::bo
