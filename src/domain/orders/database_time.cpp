// The database server's time with milliseconds.
#include "domain/orders/database_time.h"

#include "common/errors.h"

namespace radod::domain::orders {

DatabaseTime DatabaseTimeWithMillis(data::db::Connection& connection) {
  data::db::Query q(connection,
                    "select TO_CHAR(SYSTIMESTAMP, 'DD.MM.YYYY HH24:MI:SS.FF3') as NOWMS from dual");
  q.Open();
  // A query that returns no row, or a timestamp that does not parse, is treated as an internal
  // error.
  if (!q.Next()) throw RadodError(ec::InternalError);
  const std::optional<DateTime> now = ParseDateTime(q.Get(size_t{0}).AsString());
  if (!now) throw RadodError(ec::InternalError);
  const int64_t ms = now->Milliseconds();
  // The double modulo keeps millis in 0..999 even for a negative remainder. For example, -250
  // gives 750, and seconds is then full minus those 750 ms.
  const int millis = static_cast<int>(((ms % 1000) + 1000) % 1000);
  return {*now, now->AddMilliseconds(-millis), millis};
}

}  // namespace radod::domain::orders
