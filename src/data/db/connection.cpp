// The driver-independent part of a connection: statement cache, parameters by name,
// column names, transactions.
#include "data/db/connection.h"

#include <algorithm>

#include "common/errors.h"
#include "common/text.h"
#include "data/db/pg_connection.h"
#include "data/db/sqlite_connection.h"

namespace radod::data::db {
namespace {

// Beyond this many cached statements (texts built at run time) the idle ones are dropped.
constexpr size_t kCacheLimit = 256;

// Drops the first and last characters and collapses each doubled quote inside: "A""B" in quotes
// yields A"B.
std::string Unquote(std::string_view quoted) {
  std::string out;
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    out.push_back(quoted[i]);
    if (quoted[i] == '"' && quoted[i + 1] == '"') ++i;
  }
  return out;
}

// Splits a script at ";" outside literals, quoted names and comments.
std::vector<std::string> SplitStatements(std::string_view script) {
  // Starts with one empty piece so text before the first ";" has a place. Each ";" opens a new
  // piece, and the texts of the tokens are joined back together.
  std::vector<std::string> out(1);
  for (const Token& t : Tokenize(script)) {
    if (t.IsSymbol(";")) {
      out.emplace_back();
      continue;
    }
    out.back() += t.text;
  }
  // Drops pieces with no significant token, such as the empty piece after a trailing or doubled
  // ";".
  std::erase_if(out, [](const std::string& s) {
    return NextSignificant(Tokenize(s), 0) == std::string::npos;
  });
  return out;
}

}  // namespace

std::unique_ptr<Connection> Connection::Open(const AliasConfig& alias, std::string_view user,
                                             std::string_view password) {
  // Every backend other than PostgreSQL opens SQLite, and only PostgreSQL receives the login.
  if (alias.backend == Backend::PostgreSQL)
    return std::make_unique<PgConnection>(alias, user, password);
  return std::make_unique<SqliteConnection>(alias);
}

Connection::~Connection() = default;

void Connection::StartTransaction(TransactionMode mode) {
  // Transactions do not nest; a second start raises an error before anything reaches the driver.
  if (transaction_) throw RadodError(ec::DbTransactionActive);
  BeginNative(mode);
  transaction_ = mode;
}

void Connection::Commit() {
  // transaction_ is cleared only after CommitNative succeeds, so after a failed commit the
  // transaction is still active and Rollback, or a Transaction's destructor, can end it.
  if (!transaction_) throw RadodError(ec::DbNoTransaction);
  CommitNative();
  transaction_.reset();
}

void Connection::Rollback() {
  if (!transaction_) throw RadodError(ec::DbNoTransaction);
  // Cleared before RollbackNative, so even a failing rollback leaves the connection ready for a
  // new StartTransaction.
  transaction_.reset();
  RollbackNative();
}

int64_t Connection::Execute(std::string_view sql, ParamList params) {
  // The Query borrows the cached statement and gives it back when it is destroyed at the end of
  // this method.
  Query q(*this, sql);
  q.Set(params);
  return q.Execute();
}

void Connection::ExecuteScript(std::string_view script) {
  // Each statement runs without parameters, so one that contains ":NAME" raises DbParamNotSet.
  for (const std::string& statement : SplitStatements(script)) Execute(statement);
}

std::shared_ptr<Connection::Prepared> Connection::Prepare(std::string_view sql) {
  // Oracle forms are rewritten for the backend before parameters become positional; names then
  // lists each distinct parameter upper-cased, in the order StatementImpl::Run expects the values.
  const Tokens tokens = TranslateOracleForms(Tokenize(sql), alias_.backend);
  PositionalSql positional = ToPositional(tokens, Style());
  auto prepared = std::make_shared<Prepared>();
  prepared->impl = PrepareNative(positional.sql, positional.names.size());
  ++prepareCount_;
  prepared->paramNames = std::move(positional.names);
  // Quoted identifiers anywhere in the statement are kept unquoted; Query::Run leaves result
  // columns with exactly those spellings out of upper-casing.
  for (const Token& t : tokens)
    if (t.kind == TokenKind::QuotedIdent) prepared->quotedNames.push_back(Unquote(t.text));
  return prepared;
}

std::shared_ptr<Connection::Prepared> Connection::Borrow(std::string_view sql) {
  const std::string key(sql);
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    // busy marks a statement held by a live Query; ~Query clears it.
    if (!it->second->busy) {
      it->second->busy = true;
      return it->second;
    }
    // This private copy is never cached. It is freed when the Query drops its pointer, and it
    // still raises PrepareCount.
    auto own = Prepare(sql);  // the cached one is in use by an open query
    own->busy = true;
    return own;
  }
  // Past the limit, every idle entry is dropped at once. Busy entries stay, so the cache can grow
  // past the limit while many queries are open.
  if (cache_.size() >= kCacheLimit)
    std::erase_if(cache_, [](const auto& e) { return !e.second->busy; });
  auto prepared = Prepare(sql);
  prepared->busy = true;
  cache_.emplace(key, prepared);
  return prepared;
}

Query::Query(Connection& connection, std::string_view sql)
    : connection_(connection), prepared_(connection.Borrow(sql)) {
  // values_ and assigned_ run parallel to paramNames, with one slot for each distinct name.
  values_.resize(prepared_->paramNames.size());
  assigned_.assign(prepared_->paramNames.size(), false);
}

Query::~Query() {
  // Close frees the result before the statement is marked idle, so the next borrower never finds a
  // pending result.
  Close();
  prepared_->busy = false;
}

bool Query::HasParam(std::string_view name) const {
  const std::string upper = ToUpperAscii(name);
  return std::find(prepared_->paramNames.begin(), prepared_->paramNames.end(), upper) !=
         prepared_->paramNames.end();
}

Query& Query::Set(std::string_view name, Value value) {
  const std::string upper = ToUpperAscii(name);
  const auto& names = prepared_->paramNames;
  const auto it = std::find(names.begin(), names.end(), upper);
  // Names are compared upper-cased; setting the same name again replaces the earlier value.
  if (it == names.end()) throw RadodError(ec::DbUnknownParam, {name});
  const size_t i = static_cast<size_t>(it - names.begin());
  values_[i] = std::move(value);
  assigned_[i] = true;
  return *this;
}

Query& Query::Set(ParamList params) {
  for (const auto& [name, value] : params) Set(name, value);
  return *this;
}

void Query::Run() {
  // Closing first frees the previous result when a query is run again. Values stay set between
  // runs, and each parameter must be set once before the first run.
  Close();
  for (size_t i = 0; i < assigned_.size(); ++i)
    if (!assigned_[i]) throw RadodError(ec::DbParamNotSet, {prepared_->paramNames[i]});
  prepared_->impl->Run(values_);
  open_ = true;
  columns_ = prepared_->impl->Columns();
  // A column the driver reports as total becomes TOTAL unless the statement wrote "total" as a
  // quoted identifier.
  for (ColumnInfo& c : columns_) {
    const auto& quoted = prepared_->quotedNames;
    if (std::find(quoted.begin(), quoted.end(), c.name) == quoted.end())
      c.name = ToUpperAscii(c.name);
  }
}

void Query::Open() { Run(); }

// Before Open, or after Close or Execute, answers false without calling the driver.
bool Query::Next() { return open_ && prepared_->impl->Next(); }

int64_t Query::Execute() {
  Run();
  // The count is read before Close frees the result of this run.
  const int64_t rows = prepared_->impl->RowsAffected();
  Close();
  return rows;
}

void Query::Close() {
  if (!open_) return;
  open_ = false;
  prepared_->impl->Finish();
}

std::optional<size_t> Query::FindColumn(std::string_view name) const {
  // Names compare without regard to case; when names repeat, the first column wins.
  for (size_t i = 0; i < columns_.size(); ++i)
    if (IEquals(columns_[i].name, name)) return i;
  return std::nullopt;
}

Value Query::Get(size_t column) const { return prepared_->impl->Get(column); }

Value Query::Get(std::string_view name) const {
  const auto i = FindColumn(name);
  if (!i) throw RadodError(ec::DbUnknownField, {name});
  return Get(*i);
}

Transaction::Transaction(Connection& connection, TransactionMode mode) : connection_(connection) {
  connection_.StartTransaction(mode);
}

Transaction::~Transaction() {
  // A committed transaction needs nothing here. Errors are swallowed because the destructor can
  // run while another exception is unwinding.
  if (done_) return;
  try {
    connection_.Rollback();
  } catch (...) {
    // A failed rollback leaves nothing to undo here; the connection reports it next time.
  }
}

void Transaction::Commit() {
  // done_ is set only after the commit succeeds, so if Commit throws, the destructor still rolls
  // back.
  connection_.Commit();
  done_ = true;
}

}  // namespace radod::data::db
