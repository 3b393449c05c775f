// The business-object base: pooled and bound construction, return of the pool item, data
// set binding and export.
#include "data/bo/tbodm.h"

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
  for (const auto& bind : bindings_) bind(dm ? &dm->dbKiv() : nullptr);
}

void TBODM::RegisterDataSet(query::TUniQuery& dataSet) {
  AddBinding([&dataSet](db::Connection* connection) { dataSet.SetConnection(connection); });
}

void TBODM::RegisterDataSet(query::TDMTable& dataSet) {
  AddBinding([&dataSet](db::Connection* connection) { dataSet.SetConnection(connection); });
}

void TBODM::AddBinding(std::function<void(db::Connection*)> bind) {
  bind(dm_ ? &dm_->dbKiv() : nullptr);
  bindings_.push_back(std::move(bind));
}

void TBODM::ExportQuery(const DataSet& source, int64_t recordCount) {
  dspExport_.SetDataSet(&source);
  cdsExport_.PacketRecords = recordCount;
  cdsExport_.LoadFrom(dspExport_);
}

std::string ExportByConvention(query::TUniQuery& source, TDataSetProvider& provider,
                               TClientDataSet& cds, bool emptyWhenNoRow) {
  struct CloseGuard {
    query::TUniQuery& q;
    ~CloseGuard() { q.Close(); }
  } closeGuard{source};
  source.Open();
  if (emptyWhenNoRow && source.IsEmpty()) return {};
  provider.SetDataSet(&source);
  cds.PacketRecords = -1;
  cds.LoadFrom(provider);
  return cds.XMLData();
}

}  // namespace radod::data::bo
