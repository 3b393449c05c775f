// TBODM, the base of every business-object data module: binding to the connection module of
// a pool item, taking and returning that item, exporting a data set as a data packet, and the
// switch of the calculated-field lookups.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/bo/client_data_set.h"
#include "data/pool/pool_manager.h"
#include "data/pool/tdm.h"
#include "data/query/dm_table.h"
#include "data/query/uni_query.h"

namespace radod::data::bo {

class TBODM {
 public:
  // Pooled constructor: takes an item of the process pool (PoolManager) or of the given
  // pool, binds the module to its connection module and clears the call context. Passes on
  // ecServerError of Acquire; nothing is held then.
  TBODM();
  explicit TBODM(pool::TPoolManager& pool);
  // CreateWithDM: bound to dm (none when null) without taking a pool item. The module must
  // not outlive the module that holds the item.
  explicit TBODM(pool::TDM* dm);
  // A pooled module clears the call context and gives its item back (the item it took, also
  // when SetDM has bound the module elsewhere since).
  virtual ~TBODM();
  TBODM(const TBODM&) = delete;
  TBODM& operator=(const TBODM&) = delete;

  pool::TDM* DM() const { return dm_; }
  bool FromPool() const { return pool_ != nullptr; }

  // Remembers dm and binds every registered database data set to its connection (or, without
  // one, leaves them all without a connection).
  void SetDM(pool::TDM* dm);

  // Makes source the data set of dspExport, sets the packet record count of cdsExport (-1:
  // all rows from the source's current row on) and loads the requested rows into cdsExport.
  void ExportQuery(const DataSet& source, int64_t recordCount);
  TClientDataSet& cdsExport() { return cdsExport_; }
  TDataSetProvider& dspExport() { return dspExport_; }

  void EnableCalc() { calcEnabled_ = true; }
  void DisableCalc() { calcEnabled_ = false; }
  bool CalcEnabled() const { return calcEnabled_; }

  // Database data sets of the module (queries, tables), bound now and at every SetDM. A data
  // set stays registered for the module's life, so it must live as long as the module.
  void RegisterDataSet(query::TUniQuery& dataSet);
  void RegisterDataSet(query::TDMTable& dataSet);

 private:
  void ReleaseItem() noexcept;
  void AddBinding(std::function<void(db::Connection*)> bind);

  pool::TPoolManager* pool_ = nullptr;
  pool::TDM* item_ = nullptr;  // the pool item taken by the pooled constructor
  pool::TDM* dm_ = nullptr;
  bool calcEnabled_ = false;
  std::vector<std::function<void(db::Connection*)>> bindings_;
  TDataSetProvider dspExport_;
  TClientDataSet cdsExport_{"dspExport"};
};

// The export convention of the modules: opens the query (its parameters set), answers the
// empty text when it has no row and emptyWhenNoRow is set, otherwise loads all its rows
// through the provider into the in-memory data set and answers the packet text. The query
// is closed in all cases.
std::string ExportByConvention(query::TUniQuery& source, TDataSetProvider& provider,
                               TClientDataSet& cds, bool emptyWhenNoRow);

}  // namespace radod::data::bo
