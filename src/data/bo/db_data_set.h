// A database data set of a business module (query, table): the part that binds it to the
// session and connection of the module's connection module.
#pragma once

#include <string>

#include "data/db/connection.h"
#include "data/pool/tdm.h"

namespace radod::data::bo {

class TDBDataSet {
 public:
  TDBDataSet() = default;
  virtual ~TDBDataSet() = default;
  TDBDataSet(const TDBDataSet&) = delete;
  TDBDataSet& operator=(const TDBDataSet&) = delete;

  // With a connection module: its session name and its connection's database name; without
  // one: both names empty. A rebind closes the data set first.
  void Bind(pool::TDM* dm);

  const std::string& SessionName() const { return sessionName_; }
  const std::string& DatabaseName() const { return databaseName_; }
  pool::TDM* DM() const { return dm_; }
  // The bound connection; raises ecDbNotBound when the data set has no connection module.
  db::Connection& Connection() const;

  virtual void Close() = 0;

 private:
  pool::TDM* dm_ = nullptr;
  std::string sessionName_;
  std::string databaseName_;
};

}  // namespace radod::data::bo
