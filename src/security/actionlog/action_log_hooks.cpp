// Row entries written from the hooks of a key-addressed table.
#include "security/actionlog/action_log_hooks.h"

namespace radod::security {

void AttachActionLog(data::query::TDMTable& table, TACTBODM& log, std::string keyColumn,
                     std::string subject) {
  // table and log are captured by reference, which is why both must outlive the hooks; the key
  // column and subject are captured by value.
  auto write = [&table, &log, keyColumn = std::move(keyColumn),
                subject = std::move(subject)](std::string_view kind) {
    // With neither given, LogRow picks the first field and the table name.
    if (keyColumn.empty() && subject.empty()) return log.LogRow(table, kind);
    const std::string key =
        keyColumn.empty() && table.FieldCount() > 0 ? table.Fields().front().name : keyColumn;
    log.LogRowEntry(table, kind, key, subject.empty() ? table.TableName() : subject);
  };
  table.AddBeforePost([write](data::DataSet& row) {
    // Only the Insert state gives "+"; every other post is logged as "^".
    write(row.State() == data::DataSetState::Insert ? act::kInserted : act::kUpdated);
  });
  table.AddBeforeDelete([write](data::DataSet&) { write(act::kDeleted); });
}

}  // namespace radod::security
