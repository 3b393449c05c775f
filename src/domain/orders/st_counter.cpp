// The ST counters: read, conditional update, bounded retries.
#include "domain/orders/st_counter.h"

#include <chrono>
#include <thread>

#include "common/errors.h"
#include "data/ids/attempt_savepoint.h"

namespace radod::domain::orders {
namespace {

// The upper bound on read-and-update tries before the call gives up with ecCounterContention.
constexpr int kAttempts = 100;

}  // namespace

int64_t GetNewSt(data::db::Connection& connection, const std::string& sfSt,
                 const std::string& sfKng) {
  if (sfSt == "N" && sfKng.empty()) throw RadodError(ec::WarningSfKngGetNewSt);
  const std::string book = sfKng.empty() ? "?" : sfKng;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    // Each attempt runs under its own savepoint, which is kept only when the update succeeded.
    data::ids::AttemptSavepoint savepoint(connection);
    try {
      data::db::Query read(
          connection, "SELECT St FROM ST WHERE SfSt = :SfSt AND (SfKng = :SfKng OR :SfKng = '?')");
      read.Set("SfSt", sfSt).Set("SfKng", book).Open();
      if (!read.Next()) throw RadodError(ec::CounterRowMissing, {sfSt, book});
      const data::Value stored = read.Get(size_t{0});
      read.Close();
      // A null counter counts as 0, so its first number is 1.
      const int64_t old = stored.IsNull() ? 0 : stored.AsInt();
      data::db::Query update(
          connection,
          "UPDATE ST SET St = :New WHERE SfSt = :SfSt AND (SfKng = :SfKng  OR :SfKng = '?') "
          "AND COALESCE(St, 0) = :Old");
      update.Set("New", old + 1).Set("SfSt", sfSt).Set("SfKng", book).Set("Old", old);
      // The update matches only while the counter still holds the value just read; COALESCE lets a
      // null match 0. One changed row means this caller won. Otherwise another caller changed the
      // counter first, and the loop reads again.
      if (update.Execute() == 1) {
        savepoint.Keep();
        return old + 1;
      }
    } catch (const RadodError& e) {
      // A missing counter row is final and is rethrown. Every other failure is retried.
      if (e.Name() == ec::CounterRowMissing.name) throw;
    } catch (const std::exception&) {
      // Another connection holds or changed the row: read again.
    }
    // Backoff is 1 ms for the first nine attempts and 10 ms after that.
    std::this_thread::sleep_for(std::chrono::milliseconds(attempt < 10 ? 1 : 10));
  }
  throw RadodError(ec::CounterContention, {sfSt, book});
}

}  // namespace radod::domain::orders
