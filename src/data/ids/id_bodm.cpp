// The identifier generator: sequence lookup through KIVSEQ, sequence reads, and the
// optimistic counter update of the ID row.
#include "data/ids/id_bodm.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "common/errors.h"
#include "common/text.h"
#include "data/ids/attempt_savepoint.h"
#include "data/query/sql_text.h"

namespace radod::data::ids {
namespace {

constexpr int kAttempts = 100;

// The class name of a failure without its namespaces, as the sequence message shows it.
std::string ClassNameOf(const std::exception& e) {
  const char* mangled = typeid(e).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 30) return false;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  return true;
}

int64_t NextSequenceValue(db::Connection& connection, const std::string& sequence) {
  // Outside a transaction the read gets one of its own: on SQLite the counter update inside
  // the select must hold the write lock from the start to wait for other writers.
  const bool own = !connection.InTransaction();
  try {
    if (!IsPlainName(sequence)) throw RadodError(ec::InvalidSqlName, {sequence});
    if (own) connection.StartTransaction();
    int64_t value = 0;
    {
      db::Query q(connection, "SELECT " + sequence + ".NEXTVAL AS NewId FROM dual");
      q.Open();
      if (!q.Next()) throw RadodError(ec::DbNoSequence, {sequence});
      value = q.Get("NewId").AsInt();
    }
    if (own) connection.Commit();
    return value;
  } catch (const std::exception& e) {
    if (own && connection.InTransaction()) {
      try {
        connection.Rollback();
      } catch (...) {
      }
    }
    throw RadodError(ec::ErrorSequence, {ClassNameOf(e), sequence, e.what()});
  }
}

// One attempt on the ID row: true when this caller's conditional update changed the row.
bool TryIdRow(db::Connection& connection, const std::string& name, int64_t& value) {
  AttemptSavepoint savepoint(connection);
  Value old;
  {
    db::Query q(connection, "SELECT " + name + " FROM ID WHERE Id = 1");
    q.Open();
    if (q.Next()) old = q.Get(size_t{0});
  }
  const int64_t next = old.IsNull() ? 1 : old.AsInt() + 1;
  int64_t rows = 0;
  if (old.IsNull()) {
    db::Query u(connection,
                "UPDATE ID SET " + name + " = :New WHERE Id = 1 AND " + name + " IS NULL");
    rows = u.Set("New", next).Execute();
  } else {
    db::Query u(connection,
                "UPDATE ID SET " + name + " = :New WHERE Id = 1 AND " + name + " = :Old");
    rows = u.Set("New", next).Set("Old", old).Execute();
  }
  if (rows != 1) return false;
  savepoint.Keep();
  value = next;
  return true;
}

}  // namespace

bool IsIdColumnName(std::string_view name) { return IsPlainName(name) && !IEquals(name, "ID"); }

std::string TIDBODM::SequenceOf(const std::string& name) {
  if (!DM()) throw RadodError(ec::NoConnection, {"ID"});
  const std::string upper = query::UpperText(name);
  db::Query q(DM()->dbKiv(),
              "SELECT IdName, SeqName\nFROM KIVSEQ\nWHERE TRIM(UPPER(IDNAME)) = :IDNAME");
  q.Set("IDNAME", upper).Open();
  if (q.Next()) {
    const std::string sequence(Trim(q.Get("SeqName").AsString()));
    if (!sequence.empty()) return sequence;
  }
  if (upper == "IDACT") return std::string("ACT") + "_" + "IDACT" + "_SEQ";
  if (upper == "KATOSBID") return std::string("KATOSB") + "_" + "KATOSBID" + "_SEQ";
  return {};
}

int64_t TIDBODM::NewId(const std::string& name) {
  const std::string sequence = SequenceOf(name);
  db::Connection& connection = DM()->dbKiv();
  if (!sequence.empty()) return NextSequenceValue(connection, sequence);

  if (!IsIdColumnName(name)) throw RadodError(ec::InvalidIdName, {name});
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    try {
      int64_t value = 0;
      if (TryIdRow(connection, name, value)) return value;
    } catch (const std::exception&) {
      // A failed step counts as a failed attempt.
    }
  }
  throw RadodError(ec::WarningIDWriteNotSucc, {name});
}

bo::NewIdFunction NewIdFunctionFor(pool::TDM& dm) {
  return [&dm](const std::string& name) { return TIDBODM(&dm).NewId(name); };
}

}  // namespace radod::data::ids
