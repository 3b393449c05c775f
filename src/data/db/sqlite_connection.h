// The SQLite driver: one database file, the Oracle functions registered on the handle, a
// temporary DUAL view and the sequence counter table.
#pragma once

#include <sqlite3.h>

#include "data/db/connection.h"

namespace radod::data::db {

class SqliteConnection : public Connection {
 public:
  explicit SqliteConnection(const AliasConfig& alias);
  ~SqliteConnection() override;

  sqlite3* Handle() const { return db_; }
  // Raises the handle's last error as ecDbError.
  [[noreturn]] void Fail() const;
  QueryRows RunGuarded(const std::string& sql) override;

 protected:
  ParamStyle Style() const override { return ParamStyle::QuestionNumber; }
  std::unique_ptr<StatementImpl> PrepareNative(const std::string& sql, size_t paramCount) override;
  void BeginNative(TransactionMode mode) override;
  void CommitNative() override;
  void RollbackNative() override;

 private:
  void Exec(const char* sql);
  void EndQueryOnly();
  sqlite3* db_ = nullptr;
  // A read-only transaction switched the connection to query_only. Switching the pragma
  // expires every prepared statement, so it is switched back only when it was switched on.
  bool queryOnly_ = false;
};

}  // namespace radod::data::db
