// The business-object base: pooled and bound construction, return of the pool item, data
// set binding and export.
#include "data/bo/tbodm.h"

#include "data/bo/bo_query.h"

namespace radod::data::bo {

TBODM::TBODM() : TBODM(pool::PoolManager()) {}

TBODM::TBODM(pool::TPoolManager& pool) {
  pool::TDM& dm = pool.Acquire();
  pool_ = &pool;
  item_ = &dm;
  SetDM(&dm);
  dm.ClearContext();
  calcEnabled_ = true;
}

TBODM::TBODM(pool::TDM* dm) {
  SetDM(dm);
  calcEnabled_ = true;
}

TBODM::~TBODM() { ReleaseItem(); }

void TBODM::ReleaseItem() noexcept {
  dm_ = nullptr;
  if (!item_) return;
  pool::TDM& item = *item_;
  item_ = nullptr;
  item.ClearContext();
  try {
    pool_->Release(item);
  } catch (...) {
    // Nothing can be done about a failing lock at this point; the item stays marked in use.
  }
}

void TBODM::SetDM(pool::TDM* dm) {
  dm_ = dm;
  for (TDBDataSet* dataSet : dataSets_) dataSet->Bind(dm);
}

void TBODM::RegisterDataSet(TDBDataSet& dataSet) {
  dataSets_.push_back(&dataSet);
  dataSet.Bind(dm_);
}

void TBODM::ExportQuery(const DataSet& source, int64_t recordCount) {
  dspExport_.SetDataSet(&source);
  cdsExport_.PacketRecords = recordCount;
  cdsExport_.LoadFrom(dspExport_);
}

std::string ExportByConvention(BoQuery& query, TDataSetProvider& provider, TClientDataSet& cds,
                               bool emptyWhenNoRow) {
  struct CloseGuard {
    BoQuery& q;
    ~CloseGuard() { q.Close(); }
  } closeGuard{query};
  query.Open();
  if (emptyWhenNoRow && query.IsEmpty()) return {};
  provider.SetDataSet(&query.Rows());
  cds.PacketRecords = -1;
  cds.LoadFrom(provider);
  return cds.XMLData();
}

}  // namespace radod::data::bo
