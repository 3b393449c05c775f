// TACTBODM, the action log: one ACT row per posted or deleted business row, printed form, read
// screen, login and logout, and the history of one row read back from those entries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/bo/tbodm.h"
#include "data/dataset/data_set.h"
#include "data/query/dm_table.h"
#include "data/query/filter_table.h"
#include "data/query/uni_query.h"
#include "security/actionlog/act_id_source.h"
#include "security/actionlog/module_info_bodm.h"

namespace radod::security {

// Kinds of entry (ACT.SfAct).
namespace act {
inline constexpr std::string_view kInserted = "+";
inline constexpr std::string_view kUpdated = "^";
inline constexpr std::string_view kDeleted = "-";
inline constexpr std::string_view kPrinted = "P";
inline constexpr std::string_view kRead = "?";
inline constexpr std::string_view kLogin = "I";
inline constexpr std::string_view kLogout = "O";
}  // namespace act

class TACTBODM : public data::bo::TBODM {
 public:
  // Bound to the call's connection module, whose context (Usr, SfApp, SfOrg) the entries carry
  // and on whose connection, inside the caller's transaction, they are written. newId gives
  // the entry keys (name "IdAct").
  explicit TACTBODM(data::pool::TDM* dm, ActIdSource newId = GeneratorActId);

  // Entry for the table's current row: key column = the table's first field, subject = the
  // table name.
  void LogRow(data::query::TDMTable& table, std::string_view kind);
  // Entry for the data set's current row (its edit buffer while editing). Id is the key
  // column's value, Cnt every field as value "#|" name "#|" (the password column GSL of USR
  // and USR_GSL left out), SfVp, SfDog, IdPog and Dan copied from fields of those names when
  // present and not null. Db is the database name of the data set's connection (the module's
  // own for an in-memory data set). Texts are cut to their column's width. A failure (key
  // source, write) is raised to the caller, whose transaction decides what survives.
  void LogRowEntry(const data::DataSet& dataSet, std::string_view kind, std::string_view keyColumn,
                   std::string_view subject);
  // Login ("I") and logout ("O") entries: Tbl = subject, Id = the version tag.
  void LogEvent(std::string_view subject, std::string_view kind);

  // Collected values of a read screen: a later value under the same name (letter case ignored,
  // blanks around it too) replaces the earlier one. They stay until ClearReadValues.
  void AddReadValue(std::string_view name, std::string_view value);
  void ClearReadValues() { readValues_.clear(); }
  // The collected entries as "name=value" texts, in the order they were first added.
  const std::vector<std::string>& ReadValues() const { return readValues_; }
  // A "?" entry whose row has one column per collected value (named as collected, the value
  // as text); nothing when no value with a name was collected.
  void LogRead(std::string_view subject, std::string_view keyColumn);

  // The history of one row: its entries (subject, key), oldest first, one packet row per entry
  // that gives at least one of the columns. A column "ACT.X" takes the entry's column X (with
  // UsrLKP = the user's person name, Datum = the date, Ura = the time of the entry); any other
  // column the value of that name in the entry's content (letter case ignored). The rows are
  // narrowed by the filter (the filter-text language, over the columns). Empty when no entry
  // gave a row.
  std::string GetHistory(std::string_view subject, std::string_view key, std::string_view filter,
                         const std::vector<std::string>& columns);

  data::query::TFilter& tACT() { return tACT_; }

 private:
  struct Entry {
    std::string_view kind;
    std::string db;
    std::string_view tbl;
    std::string id;
    std::optional<std::string> content;
    const data::DataSet* row = nullptr;  // SfVp, SfDog, IdPog and Dan come from here
  };
  data::pool::TDM& Context() const;
  std::string DatabaseNameOf(const data::DataSet& dataSet) const;
  void WriteEntry(const Entry& entry);
  void SetText(std::string_view column, std::string_view text);

  data::query::TFilter tACT_;
  data::query::TDMQuery qRead_;
  data::query::TDMQuery qHistory_;
  ActIdSource newId_;
  TModuleInfoBODM moduleInfo_;
  std::vector<std::string> readValues_;
};

}  // namespace radod::security
