// The PostgreSQL driver (libpq): statements prepared on the server with "$N" markers, values
// in text form, the dialect's functions in a schema of their own.
#pragma once

#include <libpq-fe.h>

#include "data/db/connection.h"

namespace radod::data::db {

class PgConnection : public Connection {
 public:
  PgConnection(const AliasConfig& alias, std::string_view user, std::string_view password);
  ~PgConnection() override;

  PGconn* Handle() const { return conn_; }
  // Runs a command without parameters; raises ecDbError on failure.
  void Exec(const std::string& sql);
  // Raises the connection's last error (or the result's) as ecDbError, or ecDbConnectionLost
  // when the server has closed the connection.
  [[noreturn]] void Fail(const PGresult* result = nullptr) const;
  bool IsAlive() override;
  QueryRows RunGuarded(const std::string& sql) override;
  // A new, connection-wide unique name for a server-side prepared statement.
  std::string NextStatementName() { return "radod_" + std::to_string(++statementCounter_); }

 protected:
  ParamStyle Style() const override { return ParamStyle::DollarNumber; }
  std::unique_ptr<StatementImpl> PrepareNative(const std::string& sql, size_t paramCount) override;
  void BeginNative(TransactionMode mode) override;
  void CommitNative() override;
  void RollbackNative() override;

 private:
  void SetUpSession();
  PGconn* conn_ = nullptr;
  uint64_t statementCounter_ = 0;
};

}  // namespace radod::data::db
