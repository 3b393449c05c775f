// The named counters of GENID: read, then insert the first value or update from the value
// read; a lost race (no row changed, or a duplicate insert) is one failed attempt.
#include "data/ids/genid_bodm.h"

#include "common/errors.h"
#include "data/ids/attempt_savepoint.h"

namespace radod::data::ids {
namespace {

constexpr int kAttempts = 100;

bool TryCounter(db::Connection& connection, const std::string& name, int64_t& value) {
  AttemptSavepoint savepoint(connection);
  bool found = false;
  Value old;
  {
    db::Query q(connection, "SELECT ID FROM GENID WHERE GenName  = :GENNAME");
    q.Set("GENNAME", name).Open();
    if (q.Next()) {
      found = true;
      old = q.Get(size_t{0});
    }
  }
  const int64_t next = old.IsNull() ? 1 : old.AsInt() + 1;
  int64_t rows = 0;
  if (!found) {
    db::Query i(connection, "INSERT INTO GENID (GENNAME, ID) VALUES (:GENNAME, :New)");
    rows = i.Set("GENNAME", name).Set("New", next).Execute();
  } else if (old.IsNull()) {
    // A row without a value counts from 0, like a missing one.
    db::Query u(connection, "UPDATE GENID SET ID = :New WHERE GENNAME = :GENNAME AND ID IS NULL");
    rows = u.Set("New", next).Set("GENNAME", name).Execute();
  } else {
    db::Query u(connection, "UPDATE GENID SET ID = :New WHERE GENNAME = :GENNAME AND ID = :Old");
    rows = u.Set("New", next).Set("GENNAME", name).Set("Old", old).Execute();
  }
  if (rows != 1) return false;
  savepoint.Keep();
  value = next;
  return true;
}

}  // namespace

int64_t TGENIDBODM::NextGenId(const std::string& name) {
  if (!DM()) throw RadodError(ec::NoConnection, {"GENID"});
  db::Connection& connection = DM()->dbKiv();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    try {
      int64_t value = 0;
      if (TryCounter(connection, name, value)) return value;
    } catch (const std::exception&) {
      // A failed step (a duplicate insert of a concurrent first caller) is a failed attempt.
    }
  }
  throw RadodError(ec::ErrorGENID, {name});
}

}  // namespace radod::data::ids
