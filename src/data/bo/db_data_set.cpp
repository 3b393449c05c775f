// Binding of a database data set to a connection module.
#include "data/bo/db_data_set.h"

#include "common/errors.h"

namespace radod::data::bo {

void TDBDataSet::Bind(pool::TDM* dm) {
  Close();
  dm_ = dm;
  sessionName_ = dm ? dm->SessionName() : std::string();
  databaseName_ = dm ? dm->dbKiv().AliasName() : std::string();
}

db::Connection& TDBDataSet::Connection() const {
  if (!dm_) throw RadodError(ec::DbNotBound);
  return dm_->dbKiv();
}

}  // namespace radod::data::bo
