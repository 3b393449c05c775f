// SQLite driver: statements with "?N" markers, values typed by the declared column type,
// dates as fixed-width texts, read-only transactions through query_only.
#include "data/db/sqlite_connection.h"

#include <charconv>

#include "common/errors.h"
#include "data/db/guarded_query.h"
#include "data/db/sqlite_authorizer.h"
#include "data/db/sqlite_functions.h"
#include "data/db/stored_date.h"

namespace radod::data::db {
namespace {

// SQLite keeps retrying for this many milliseconds while another connection holds a lock, and only
// then reports the database as busy.
constexpr int kBusyTimeoutMs = 10000;
// Longest run of a guarded query.
constexpr std::chrono::seconds kGuardedTimeLimit{30};

// These helpers group declared field types for Get, which converts a value's storage class into
// the kind its column declares.
bool IsIntegerType(FieldType t) {
  return t == FieldType::Int16 || t == FieldType::Int32 || t == FieldType::Int64 ||
         t == FieldType::Word || t == FieldType::AutoInc;
}
bool IsFloatType(FieldType t) {
  return t == FieldType::Float || t == FieldType::Fixed || t == FieldType::Currency ||
         t == FieldType::FixedFmt;
}
bool IsDateType(FieldType t) {
  return t == FieldType::DateTime || t == FieldType::Date || t == FieldType::Time;
}

class SqliteStatement : public StatementImpl {
 public:
  // Columns with a declared type take kind, size and scale from ParseDeclaredType. Expression
  // columns have no declared type; they are marked false in declared_, which runs parallel to
  // columns_, and Run types them from the first row.
  SqliteStatement(SqliteConnection& connection, sqlite3_stmt* stmt)
      : connection_(connection), stmt_(stmt) {
    const int n = sqlite3_column_count(stmt_);
    for (int i = 0; i < n; ++i) {
      ColumnInfo c;
      c.name = sqlite3_column_name(stmt_, i);
      const char* declared = sqlite3_column_decltype(stmt_, i);
      declared_.push_back(declared != nullptr);
      if (declared) {
        const DeclaredType d = ParseDeclaredType(declared);
        c.type = d.type, c.size = d.size, c.scale = d.scale;
      }
      columns_.push_back(std::move(c));
    }
  }
  // The statement owns stmt_ and finalizes it here.
  ~SqliteStatement() override { sqlite3_finalize(stmt_); }

  void Run(const std::vector<Value>& params) override {
    // Finish first resets any earlier run and clears its bindings, so a statement can run again
    // with new parameters.
    Finish();
    // Element i of params binds to marker ?(i+1), matching the 1-based numbers that ToPositional
    // writes.
    for (size_t i = 0; i < params.size(); ++i) Bind(static_cast<int>(i) + 1, params[i]);
    // Inside a read-only transaction, a statement that could write is rejected before it is
    // stepped, so nothing runs.
    if (connection_.InReadOnlyTransaction() && !sqlite3_stmt_readonly(stmt_))
      throw RadodError(ec::DbReadOnlyTransaction);
    // Run steps once itself, because the first row is needed to type undeclared columns before
    // Columns is read. pending_ then hands that same row to the first Next.
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
      pending_ = row_ = true;
      TypeUndeclaredColumns();
    } else if (rc == SQLITE_DONE) {
      pending_ = row_ = false;
      // Only a run that ends without rows records changes; sqlite3_changes64 counts the rows
      // changed by the handle's most recent insert, update or delete.
      changes_ = sqlite3_changes64(connection_.Handle());
    } else {
      Fail();
    }
  }

  bool Next() override {
    // The first Next after Run only releases the row Run already stepped to.
    if (pending_) {
      pending_ = false;
      return true;
    }
    // Once the result is exhausted or has failed, row_ is false and no further step is made.
    if (!row_) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    row_ = false;
    if (rc != SQLITE_DONE) Fail();
    return false;
  }

  Value Get(size_t column) const override {
    // Get returns NULL when no row is current, when the pending row has not yet been released by
    // Next, and for a column index out of range.
    if (!row_ || pending_ || column >= columns_.size()) return {};
    const int i = static_cast<int>(column);
    const int storage = sqlite3_column_type(stmt_, i);
    if (storage == SQLITE_NULL) return {};
    // Blobs come back as bytes whatever the declared type.
    if (storage == SQLITE_BLOB) {
      const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
      return Blob{std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, i)))};
    }
    const FieldType type = columns_[column].type;
    const bool declared = declared_[column];
    if (storage == SQLITE_INTEGER) {
      const int64_t v = sqlite3_column_int64(stmt_, i);
      // An integer in a column declared as float, boolean or text is converted to that kind, so 1
      // becomes 1.0, true or "1".
      if (declared && IsFloatType(type)) return static_cast<double>(v);
      if (declared && type == FieldType::Boolean) return v != 0;
      if (declared && (type == FieldType::String || type == FieldType::Memo)) return TextOf(i);
      return v;
    }
    if (storage == SQLITE_FLOAT) {
      const double v = sqlite3_column_double(stmt_, i);
      // A float in an integer column becomes int64 only when it is whole: 3.0 gives 3, while 3.5
      // stays 3.5.
      if (declared && IsIntegerType(type) && v == static_cast<double>(static_cast<int64_t>(v)))
        return static_cast<int64_t>(v);
      if (declared && (type == FieldType::String || type == FieldType::Memo)) return TextOf(i);
      return v;
    }
    // Only text storage is left at this point; it is checked for dates first, then for numbers
    // written as text.
    const std::string text = TextOf(i);
    // In a declared date column, text that does not parse is returned as the raw text.
    if (declared && IsDateType(type)) {
      if (auto d = ParseStoredDate(text)) return *d;
      return text;
    }
    // Without a declared type, text that looks like a stored date is read as a DateTime.
    if (!declared && LooksLikeStoredDate(text)) return *ParseStoredDate(text);
    if (declared && IsIntegerType(type)) {
      int64_t v = 0;
      // Declared number columns turn text into a number only when the whole text parses: "17"
      // gives 17, while "17 kg" stays text.
      const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (ec == std::errc() && p == text.data() + text.size()) return v;
    }
    if (declared && IsFloatType(type)) {
      double v = 0;
      const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (ec == std::errc() && p == text.data() + text.size()) return v;
    }
    return text;
  }

  const std::vector<ColumnInfo>& Columns() const override { return columns_; }
  int64_t RowsAffected() const override { return changes_; }

  void Finish() override {
    // The reset releases the result, and clearing the bindings sets every marker back to NULL, so
    // no value carries over from one run to the next.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    pending_ = row_ = false;
    changes_ = 0;
  }

 private:
  [[noreturn]] void Fail() {
    // The message is copied before the reset, so the error raised is the one the failing call
    // produced.
    const std::string message = sqlite3_errmsg(connection_.Handle());
    // The reset leaves the statement ready for another Run after the error.
    sqlite3_reset(stmt_);
    pending_ = row_ = false;
    throw RadodError(ec::DbError, {message});
  }

  std::string TextOf(int i) const {
    // sqlite3_column_text is called before sqlite3_column_bytes, so the byte count is that of the
    // text form. A null pointer gives an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
  }

  void Bind(int index, const Value& v) {
    int rc = SQLITE_OK;
    if (v.IsNull()) {
      rc = sqlite3_bind_null(stmt_, index);
    } else if (v.Is<bool>()) {
      // Booleans are stored as 0 or 1, the integers that Get turns back into bool for a Boolean
      // column.
      rc = sqlite3_bind_int(stmt_, index, v.Get<bool>() ? 1 : 0);
    } else if (v.Is<int64_t>()) {
      rc = sqlite3_bind_int64(stmt_, index, v.Get<int64_t>());
    } else if (v.Is<double>()) {
      rc = sqlite3_bind_double(stmt_, index, v.Get<double>());
    } else if (v.Is<std::string>()) {
      const std::string& s = v.Get<std::string>();
      // SQLITE_TRANSIENT makes SQLite copy the bytes at once. The DateTime branch needs this,
      // because its text is a local that is destroyed at the end of the branch.
      rc = sqlite3_bind_text64(stmt_, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (v.Is<DateTime>()) {
      // Dates are bound as the fixed-width text of FormatStoredDate, the form that ParseStoredDate
      // and LooksLikeStoredDate recognise when reading.
      const std::string s = FormatStoredDate(v.Get<DateTime>());
      rc = sqlite3_bind_text(stmt_, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    } else if (v.Is<Blob>()) {
      const std::string& b = v.Get<Blob>().bytes;
      rc = sqlite3_bind_blob64(stmt_, index, b.data(), b.size(), SQLITE_TRANSIENT);
    }
    // A failed bind raises the handle's error and resets the statement.
    if (rc != SQLITE_OK) Fail();
  }

  // Expression columns have no declared type; the first row's values tell what they hold.
  void TypeUndeclaredColumns() {
    // Only the first row is inspected, so a later row with another storage class does not change
    // the type. When there are no rows, undeclared columns keep the type they were built with.
    for (size_t c = 0; c < columns_.size(); ++c) {
      if (declared_[c]) continue;
      const int i = static_cast<int>(c);
      switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER:
          columns_[c].type = FieldType::Int64;
          break;
        case SQLITE_FLOAT:
          columns_[c].type = FieldType::Float;
          break;
        case SQLITE_BLOB:
          columns_[c].type = FieldType::Blob;
          break;
        case SQLITE_TEXT:
          columns_[c].type =
              LooksLikeStoredDate(TextOf(i)) ? FieldType::DateTime : FieldType::String;
          break;
        default:
          // A NULL in the first row, the only case left, makes the column a String.
          columns_[c].type = FieldType::String;
      }
    }
  }

  SqliteConnection& connection_;
  sqlite3_stmt* stmt_;
  std::vector<ColumnInfo> columns_;
  std::vector<bool> declared_;
  bool pending_ = false;  // the first row has been stepped to but not yet handed out
  bool row_ = false;      // a row is current (or pending)
  int64_t changes_ = 0;
};

}  // namespace

// SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of this handle, so one thread at a time may
// use it. SQLITE_OPEN_CREATE makes a missing file a new, empty database.
SqliteConnection::SqliteConnection(const AliasConfig& alias) : Connection(alias) {
  const int rc =
      sqlite3_open_v2(alias.database.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // If opening could not even allocate a handle, db_ is null and there is no message to read;
    // sqlite3_close accepts null.
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw RadodError(ec::DbError, {message + ": " + alias.database});
  }
  // The destructor does not run when the constructor throws, so any failure in the setup below
  // closes the handle here.
  try {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    RegisterOracleFunctions(db_);
    // WAL journaling lets readers continue while a writer works.
    Exec("PRAGMA journal_mode = WAL");
    // A temporary view belongs to this connection only and is not written into the file; it lets
    // Oracle-style statements select from DUAL.
    Exec("CREATE TEMP VIEW IF NOT EXISTS DUAL AS SELECT 'X' AS DUMMY");
    // IF NOT EXISTS keeps an existing sequence table and its counters when the file is opened
    // again.
    Exec(("CREATE TABLE IF NOT EXISTS " + std::string(kSequenceTable) +
          " (NAME VARCHAR(128) NOT NULL PRIMARY KEY, VAL INTEGER NOT NULL, STEP INTEGER NOT NULL)")
             .c_str());
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

SqliteConnection::~SqliteConnection() {
  // Statements are dropped before the handle is closed, because sqlite3_close leaves a handle open
  // while it has unfinalized statements.
  DropStatements();
  sqlite3_close(db_);
}

void SqliteConnection::Fail() const { throw RadodError(ec::DbError, {sqlite3_errmsg(db_)}); }

void SqliteConnection::Exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
}

std::unique_ptr<StatementImpl> SqliteConnection::PrepareNative(const std::string& sql, size_t) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused.
  if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &stmt, &tail) != SQLITE_OK)
    Fail();
  // Text that holds only blanks or comments compiles to no statement, leaving stmt null.
  if (!stmt) throw RadodError(ec::DbError, {"empty SQL statement"});
  // After the first statement, only blanks and semicolons may follow. Any other character,
  // including a trailing comment, counts as another statement, and the compiled one is finalized
  // before the error.
  for (; tail && *tail; ++tail) {
    if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';') {
      sqlite3_finalize(stmt);
      throw RadodError(ec::DbError, {"more than one SQL statement in one text"});
    }
  }
  return std::make_unique<SqliteStatement>(*this, stmt);
}

QueryRows SqliteConnection::RunGuarded(const std::string& sql) {
  // Prepared here, never taken from or put into the statement cache: the authorizer decides
  // at preparation, and it must have seen this very statement.
  SqliteGuardScope guard(db_, kGuardedTimeLimit);
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), 0, &stmt, &tail) !=
      SQLITE_OK) {
    // A compile error with a recorded refusal came from the authorizer and is reported as not
    // allowed; any other compile error is a plain SQL failure.
    if (!guard.Refused().empty()) throw EGuardedQuery(ec::SqlNotAllowed, guard.Refused());
    throw EGuardedQuery(ec::SqlFailed, sqlite3_errmsg(db_));
  }
  if (!stmt) throw EGuardedQuery(ec::SqlNotAllowed, "empty statement");
  // Wrapping stmt at once makes every later throw finalize it. Because it is declared after guard,
  // it is destroyed before the authorizer and progress handler are removed.
  SqliteStatement statement(*this, stmt);
  for (; tail && *tail; ++tail)
    if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';')
      throw EGuardedQuery(ec::SqlNotAllowed, "more than one statement");
  // This rejects any statement that could write and any statement that returns no columns.
  if (!sqlite3_stmt_readonly(stmt) || sqlite3_column_count(stmt) == 0)
    throw EGuardedQuery(ec::SqlNotAllowed, "not a query");
  QueryRows result;
  try {
    statement.Run({});
    // Columns are copied only after Run, once the first row has typed the undeclared ones.
    result.columns = statement.Columns();
    while (statement.Next()) {
      // Each value is read through Get, so guarded results are typed the same way as any other
      // statement's.
      std::vector<Value> row(result.columns.size());
      for (size_t c = 0; c < row.size(); ++c) row[c] = statement.Get(c);
      result.rows.push_back(std::move(row));
    }
  } catch (const RadodError& e) {
    // When the progress handler interrupted the run, the error is reported as the time limit
    // instead of the interruption message.
    if (guard.TimedOut()) throw EGuardedQuery(ec::SqlFailed, "time limit reached");
    throw EGuardedQuery(ec::SqlFailed, e.what());
  }
  return result;
}

void SqliteConnection::BeginNative(TransactionMode mode) {
  // A deferred begin takes no lock until the first read; query_only then makes SQLite reject
  // writes until it is switched off.
  if (mode == TransactionMode::ReadOnly) {
    Exec("BEGIN DEFERRED");
    queryOnly_ = true;
    Exec("PRAGMA query_only = 1");
  } else {
    // IMMEDIATE takes the write lock at BEGIN, so waiting for another writer happens there, under
    // the busy timeout, instead of partway through the transaction.
    Exec("BEGIN IMMEDIATE");
  }
}

void SqliteConnection::EndQueryOnly() {
  if (!queryOnly_) return;
  Exec("PRAGMA query_only = 0");
  queryOnly_ = false;
}

void SqliteConnection::CommitNative() {
  Exec("COMMIT");
  EndQueryOnly();
}

void SqliteConnection::RollbackNative() {
  // SQLite may already have rolled back after a failure; then there is nothing left to do.
  if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
  EndQueryOnly();
}

}  // namespace radod::data::db
