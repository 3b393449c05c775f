// PostgreSQL driver: statements prepared on the server when first run (parameter types taken
// from the values), results read in text form and typed by their column type.
#include "data/db/pg_connection.h"

#include <charconv>
#include <cstdlib>

#include "common/errors.h"
#include "common/text.h"
#include "data/db/pg_dialect_setup.h"
#include "data/db/pg_values.h"
#include "data/db/stored_date.h"

namespace radod::data::db {
namespace {

// SQLSTATE of a write refused by a read-only transaction.
constexpr std::string_view kReadOnlyTransactionState = "25006";

// Holds one SQL text and prepares it on the server on the first Run, reusing it while the bound
// types fit. The latest result stays in result_ until Finish or the next Run, and Next and Get
// walk it row by row. The connection must outlive the statement.
class PgStatement : public StatementImpl {
 public:
  PgStatement(PgConnection& connection, std::string sql, size_t paramCount)
      : connection_(connection), sql_(std::move(sql)), paramCount_(paramCount) {}
  // Releases any pending result, then drops the server-side statement by its name if one was
  // prepared.
  ~PgStatement() override {
    Finish();
    if (!name_.empty()) PQclear(PQexec(connection_.Handle(), ("DEALLOCATE " + name_).c_str()));
  }

  void Run(const std::vector<Value>& params) override {
    Finish();
    // params must hold at least paramCount_ values. A type of 0 leaves the choice to the server:
    // nulls keep a null pointer, and strings go untyped so the server infers their type from the
    // statement.
    std::vector<Oid> types(paramCount_, 0);
    std::vector<std::string> texts(paramCount_);
    std::vector<const char*> values(paramCount_, nullptr);
    std::vector<int> lengths(paramCount_, 0), formats(paramCount_, 0);
    for (size_t i = 0; i < paramCount_; ++i) {
      const Value& v = params[i];
      if (v.IsNull()) continue;
      if (v.Is<bool>()) {
        // "t" and "f" are the server's text forms of a boolean.
        types[i] = kBool, texts[i] = v.Get<bool>() ? "t" : "f";
      } else if (v.Is<int64_t>()) {
        types[i] = kInt8, texts[i] = std::to_string(v.Get<int64_t>());
      } else if (v.Is<double>()) {
        char buf[64];
        // std::to_chars without a format writes the shortest text that reads back as the same
        // double.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.Get<double>());
        types[i] = kFloat8, texts[i].assign(buf, end);
      } else if (v.Is<std::string>()) {
        texts[i] = v.Get<std::string>();
      } else if (v.Is<DateTime>()) {
        types[i] = kTimestamp, texts[i] = FormatStoredDate(v.Get<DateTime>());
      } else if (v.Is<Blob>()) {
        // Format 1 sends the bytes in binary form; the explicit length below carries them, so zero
        // bytes inside are kept.
        types[i] = kBytea, texts[i] = v.Get<Blob>().bytes, formats[i] = 1;
      }
      // These pointers stay valid because texts is not resized after this loop.
      values[i] = texts[i].c_str();
      lengths[i] = static_cast<int>(texts[i].size());
    }
    // Preparing waits until now because the parameter types come from this run's values.
    PrepareFor(types);
    // The final 0 asks for results in text form, which Get converts by column type.
    result_ = PQexecPrepared(connection_.Handle(), name_.c_str(), static_cast<int>(paramCount_),
                             values.data(), lengths.data(), formats.data(), 0);
    const ExecStatusType status = PQresultStatus(result_);
    if (status == PGRES_TUPLES_OK) {
      rows_ = PQntuples(result_);
      columns_.clear();
      types_.clear();
      for (int c = 0; c < PQnfields(result_); ++c) {
        columns_.push_back(DescribeColumn(result_, c));
        types_.push_back(PQftype(result_, c));
      }
    } else if (status == PGRES_COMMAND_OK) {
      // PQcmdTuples returns an empty string for commands without a count, which atoll reads as 0.
      affected_ = std::atoll(PQcmdTuples(result_));
    } else {
      const char* state = PQresultErrorField(result_, PG_DIAG_SQLSTATE);
      // A write refused by a read-only transaction gets its own error so callers can tell it from
      // other failures.
      const bool readOnly = state && std::string_view(state) == kReadOnlyTransactionState;
      if (readOnly) {
        Finish();
        throw RadodError(ec::DbReadOnlyTransaction);
      }
      // Fail always throws; catching here frees result_ before the error leaves.
      try {
        connection_.Fail(result_);
      } catch (...) {
        Finish();
        throw;
      }
    }
  }

  bool Next() override {
    // row_ starts at -1, so with 3 rows Next returns true three times and then false.
    if (!result_ || row_ + 1 >= rows_) return false;
    ++row_;
    return true;
  }

  Value Get(size_t column) const override {
    const int c = static_cast<int>(column);
    // Outside a current row, past the last column, or for SQL NULL, the result is an empty Value.
    if (!result_ || row_ < 0 || row_ >= rows_ || column >= columns_.size() ||
        PQgetisnull(result_, row_, c))
      return {};
    return ConvertText(types_[column],
                       std::string_view(PQgetvalue(result_, row_, c),
                                        static_cast<size_t>(PQgetlength(result_, row_, c))));
  }

  const std::vector<ColumnInfo>& Columns() const override { return columns_; }
  int64_t RowsAffected() const override { return affected_; }

  // Resets the row cursor and counts so Next and RowsAffected report nothing until the next Run.
  void Finish() override {
    if (result_) PQclear(result_);
    result_ = nullptr;
    row_ = -1;
    rows_ = 0;
    affected_ = 0;
  }

 private:
  // Prepares on the server with the parameter types of these values; prepares again when a
  // later run binds a value of another type at a position (null and text fit any type).
  void PrepareFor(const std::vector<Oid>& types) {
    // Type 0 at a position fits whatever was prepared there: prepared as int8, a later null reuses
    // it, while a later double forces a new prepare under a new name.
    if (!name_.empty()) {
      bool fits = true;
      for (size_t i = 0; i < types.size(); ++i)
        if (types[i] != 0 && types[i] != preparedTypes_[i]) fits = false;
      if (fits) return;
      PQclear(PQexec(connection_.Handle(), ("DEALLOCATE " + name_).c_str()));
      name_.clear();
    }
    // Each name is unique within the connection, so a new prepare never clashes with a name that
    // is still allocated.
    const std::string name = connection_.NextStatementName();
    PGresult* r = PQprepare(connection_.Handle(), name.c_str(), sql_.c_str(),
                            static_cast<int>(types.size()), types.data());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
      try {
        connection_.Fail(r);
      } catch (...) {
        PQclear(r);
        throw;
      }
    }
    PQclear(r);
    // The name is kept only after success, so a failed prepare leaves the statement unprepared and
    // the next Run tries again.
    name_ = name;
    preparedTypes_ = types;
  }

  PgConnection& connection_;
  std::string sql_;
  size_t paramCount_;
  std::string name_;  // server-side name once prepared
  std::vector<Oid> preparedTypes_;
  PGresult* result_ = nullptr;
  int row_ = -1;
  int rows_ = 0;
  int64_t affected_ = 0;
  std::vector<ColumnInfo> columns_;
  std::vector<Oid> types_;
};

// Discards server notices, which libpq would otherwise print to standard error.
void IgnoreNotice(void*, const char*) {}

}  // namespace

PgConnection::PgConnection(const AliasConfig& alias, std::string_view user,
                           std::string_view password)
    : Connection(alias) {
  const std::string userText(user), passwordText(password);
  // Keep-alive probes let a cut network end the connection instead of leaving it hanging.
  std::vector<const char*> keys{"connect_timeout",     "keepalives",       "keepalives_idle",
                                "keepalives_interval", "keepalives_count", "dbname",
                                "client_encoding",     "application_name"};
  // These pointers point into alias and the local strings, which all outlive the connect call.
  std::vector<const char*> values{"10",   "1",    "60", "10", "3", alias.database.c_str(),
                                  "UTF8", "radod"};
  if (!userText.empty()) keys.push_back("user"), values.push_back(userText.c_str());
  if (!passwordText.empty()) keys.push_back("password"), values.push_back(passwordText.c_str());
  // PQconnectdbParams needs both arrays ended by null; expand_dbname 1 lets alias.database also be
  // a full connection string.
  keys.push_back(nullptr);
  values.push_back(nullptr);
  conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    // A null handle means libpq ran out of memory; PQfinish accepts null.
    const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
    PQfinish(conn_);
    throw RadodError(ec::DbError, {Trim(message)});
  }
  PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
  // The destructor does not run when a constructor throws, so a failed session setup closes the
  // handle here.
  try {
    SetUpSession();
  } catch (...) {
    PQfinish(conn_);
    throw;
  }
}

PgConnection::~PgConnection() {
  DropStatements();
  PQfinish(conn_);
}

void PgConnection::Fail(const PGresult* result) const {
  // A closed connection leaves no useful text (often none at all); say what happened.
  if (PQstatus(conn_) != CONNECTION_OK) throw RadodError(ec::DbConnectionLost);
  // The result's own message comes first; when it is blank the connection's last error is used.
  std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn_);
  if (Trim(message).empty()) message = PQerrorMessage(conn_);
  throw RadodError(ec::DbError, {Trim(message)});
}

// Reading is capped at three rounds so the check never loops on a busy connection.
bool PgConnection::IsAlive() {
  // A server that ends a session sends its last message and closes the socket; reading both
  // lets libpq mark the connection bad. An idle, healthy connection has nothing to read.
  for (int reads = 0; reads < 3 && PQstatus(conn_) == CONNECTION_OK; ++reads)
    if (!PQconsumeInput(conn_)) break;
  return PQstatus(conn_) == CONNECTION_OK;
}

void PgConnection::Exec(const std::string& sql) {
  PGresult* r = PQexec(conn_, sql.c_str());
  const ExecStatusType status = PQresultStatus(r);
  // TUPLES_OK is accepted too, so Exec can run commands that return rows, such as an advisory lock
  // SELECT.
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    try {
      Fail(r);
    } catch (...) {
      PQclear(r);
      throw;
    }
  }
  PQclear(r);
}

void PgConnection::SetUpSession() {
  // A fixed date style and hex bytea output give every result the single text layout that the
  // value conversion reads.
  Exec("SET datestyle = ISO, YMD");
  Exec("SET bytea_output = hex");
  EnsurePgDialect(*this);
  // The dialect's schema goes behind whatever the connection string chose.
  PGresult* r = PQexec(conn_, "SHOW search_path");
  if (PQresultStatus(r) != PGRES_TUPLES_OK) {
    const std::string message = PQresultErrorMessage(r);
    PQclear(r);
    throw RadodError(ec::DbError, {Trim(message)});
  }
  const std::string path = PQgetvalue(r, 0, 0);
  PQclear(r);
  // A path of "$user, public" becomes "$user, public, radod_ora"; a path that already contains the
  // schema name is left as it is.
  if (path.find(kPgDialectSchema) == std::string::npos) {
    const std::string newPath = path + ", " + std::string(kPgDialectSchema);
    const char* values[] = {newPath.c_str()};
    // The path is bound as a parameter, so it needs no quoting; false makes the setting last for
    // the session rather than the current transaction.
    PGresult* s = PQexecParams(conn_, "SELECT set_config('search_path', $1, false)", 1, nullptr,
                               values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(s) == PGRES_TUPLES_OK;
    const std::string message = PQresultErrorMessage(s);
    PQclear(s);
    if (!ok) throw RadodError(ec::DbError, {Trim(message)});
  }
}

std::unique_ptr<StatementImpl> PgConnection::PrepareNative(const std::string& sql,
                                                           size_t paramCount) {
  return std::make_unique<PgStatement>(*this, sql, paramCount);
}

void PgConnection::BeginNative(TransactionMode mode) {
  // The mode is fixed when the transaction starts, so in a read-only one any write fails with the
  // read-only SQLSTATE handled in Run.
  Exec(mode == TransactionMode::ReadOnly ? "START TRANSACTION READ ONLY"
                                         : "START TRANSACTION READ WRITE");
}

void PgConnection::CommitNative() {
  PGresult* r = PQexec(conn_, "COMMIT");
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  // COMMIT of a transaction that a failed statement has aborted ends it as ROLLBACK.
  const bool rolledBack = ok && std::string_view(PQcmdStatus(r)) == "ROLLBACK";
  if (!ok) {
    try {
      Fail(r);
    } catch (...) {
      PQclear(r);
      throw;
    }
  }
  PQclear(r);
  // Raised so the caller does not treat work that was discarded as committed.
  if (rolledBack)
    throw RadodError(ec::DbError, {"the transaction was rolled back after an earlier failure"});
}

void PgConnection::RollbackNative() { Exec("ROLLBACK"); }

}  // namespace radod::data::db
