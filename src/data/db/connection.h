// The database interface of the system: a connection opened on an alias with user name and
// password, prepared statements with ":NAME" parameters (kept per connection and reused),
// typed nullable values, column metadata, and transactions (read-write or read-only).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/db/column_type.h"
#include "data/db/dialect.h"
#include "data/db/sql_params.h"
#include "data/value.h"

namespace radod::data::db {

enum class TransactionMode { ReadWrite, ReadOnly };

// What an alias resolves to (see alias.h).
struct AliasConfig {
  std::string name;
  Backend backend = Backend::SQLite;
  std::string database;    // SQLite: the database file; PostgreSQL: a libpq connection string
  std::string driverName;  // what DriverName() reports: "SQLITE", "POSTGRESQL" or "MSSQL"
};

// Driver names as the rest of the system compares them.
inline constexpr std::string_view kDriverSqlite = "SQLITE";
inline constexpr std::string_view kDriverPostgres = "POSTGRESQL";
inline constexpr std::string_view kDriverMssql = "MSSQL";

// One prepared statement of a driver. Parameters are bound by position: one value per
// distinct parameter name, in the order of Connection's parameter list.
class StatementImpl {
 public:
  virtual ~StatementImpl() = default;
  // Runs the statement; a query's first row is then ready for Next().
  virtual void Run(const std::vector<Value>& params) = 0;
  virtual bool Next() = 0;
  virtual Value Get(size_t column) const = 0;
  // Valid after Run. Names as the driver reports them.
  virtual const std::vector<ColumnInfo>& Columns() const = 0;
  virtual int64_t RowsAffected() const = 0;
  // Frees the result of the last run; the statement stays prepared for the next one.
  virtual void Finish() = 0;
};

using ParamList = std::initializer_list<std::pair<std::string_view, Value>>;

// The columns and rows of a query, read whole.
struct QueryRows {
  std::vector<ColumnInfo> columns;
  std::vector<std::vector<Value>> rows;
};

class Connection {
 public:
  // Opens a connection of the alias's backend. user and password go to the server
  // (PostgreSQL); SQLite has no login and ignores them.
  static std::unique_ptr<Connection> Open(const AliasConfig& alias, std::string_view user,
                                          std::string_view password);
  virtual ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const std::string& AliasName() const { return alias_.name; }
  // What the alias points to: the SQLite file or the libpq connection string.
  const std::string& Database() const { return alias_.database; }
  Backend GetBackend() const { return alias_.backend; }
  // "SQLITE", "POSTGRESQL", or "MSSQL" when the alias selects that dialect.
  const std::string& DriverName() const { return alias_.driverName; }
  bool IsMSSQL() const { return alias_.driverName == kDriverMssql; }

  void StartTransaction(TransactionMode mode = TransactionMode::ReadWrite);
  void Commit();
  void Rollback();
  bool InTransaction() const { return transaction_.has_value(); }
  bool InReadOnlyTransaction() const { return transaction_ == TransactionMode::ReadOnly; }

  // Runs one statement that returns no rows; answers the number of rows it changed.
  int64_t Execute(std::string_view sql, ParamList params = {});
  // Runs statements separated by ";" one after the other (schema scripts).
  void ExecuteScript(std::string_view script);

  // How many statements this connection has prepared natively so far (reuse shows as a
  // count that does not grow).
  size_t PrepareCount() const { return prepareCount_; }

  // False once the database has closed the connection (server killed or restarted, network
  // cut). Reads what the server sent meanwhile, without a round trip, so a connection closed
  // while it was idle shows here before the next statement meets it.
  virtual bool IsAlive() { return true; }

  // Runs one query text (already in this backend's dialect) that came from outside the
  // server, inside the read-only transaction that RunGuardedQuery (guarded_query.h) opened,
  // under the database's own access control. Only RunGuardedQuery calls it.
  virtual QueryRows RunGuarded(const std::string& sql) = 0;

 protected:
  explicit Connection(AliasConfig alias) : alias_(std::move(alias)) {}
  virtual ParamStyle Style() const = 0;
  virtual std::unique_ptr<StatementImpl> PrepareNative(const std::string& sql,
                                                       size_t paramCount) = 0;
  virtual void BeginNative(TransactionMode mode) = 0;
  virtual void CommitNative() = 0;
  virtual void RollbackNative() = 0;
  // Frees every prepared statement; drivers call it before closing their handle.
  void DropStatements() { cache_.clear(); }

 private:
  friend class Query;
  struct Prepared {
    std::unique_ptr<StatementImpl> impl;
    std::vector<std::string> paramNames;   // upper case
    std::vector<std::string> quotedNames;  // names written as "quoted" identifiers
    bool busy = false;
  };
  std::shared_ptr<Prepared> Borrow(std::string_view sql);
  std::shared_ptr<Prepared> Prepare(std::string_view sql);

  AliasConfig alias_;
  std::optional<TransactionMode> transaction_;
  std::unordered_map<std::string, std::shared_ptr<Prepared>> cache_;
  size_t prepareCount_ = 0;
};

// One use of a prepared statement: set parameters, run, read rows. Takes the connection's
// cached statement for the text (or a private one while the cached one is in use) and gives
// it back when destroyed. Must not outlive its connection.
class Query {
 public:
  Query(Connection& connection, std::string_view sql);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  const std::vector<std::string>& ParamNames() const { return prepared_->paramNames; }
  bool HasParam(std::string_view name) const;
  // Sets a parameter by name (without regard to case); an unknown name is an error.
  Query& Set(std::string_view name, Value value);
  Query& Set(ParamList params);

  // Runs a query; the cursor stands before the first row.
  void Open();
  bool Next();
  bool IsOpen() const { return open_; }
  // Runs a statement without rows; answers the number of rows changed.
  int64_t Execute();
  void Close();

  // Column names are upper case, as Oracle reports them, unless the statement wrote the
  // name as a quoted identifier.
  const std::vector<ColumnInfo>& Columns() const { return columns_; }
  std::optional<size_t> FindColumn(std::string_view name) const;
  Value Get(size_t column) const;
  // A column by name (without regard to case); an unknown name is an error.
  Value Get(std::string_view name) const;

 private:
  void Run();

  Connection& connection_;
  std::shared_ptr<Connection::Prepared> prepared_;
  std::vector<Value> values_;
  std::vector<bool> assigned_;
  std::vector<ColumnInfo> columns_;
  bool open_ = false;
};

// Starts a transaction; rolls it back when destroyed unless Commit was called.
class Transaction {
 public:
  explicit Transaction(Connection& connection, TransactionMode mode = TransactionMode::ReadWrite);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Connection& connection_;
  bool done_ = false;
};

}  // namespace radod::data::db
