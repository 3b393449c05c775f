// Writing action-log entries on the call's connection and reading a row's history back.
#include "security/actionlog/act_bodm.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "datapacket/packet_writer.h"
#include "common/computer_name.h"
#include "security/actionlog/data_set_filter.h"
#include "security/actionlog/row_content.h"

namespace radod::security {
namespace {

using data::Value;

// Without a module the data sets still get built, on a null connection; Context() raises
// NoConnection once an entry is actually written.
data::db::Connection* ConnectionOf(data::pool::TDM* dm) { return dm ? &dm->dbKiv() : nullptr; }

// The history query; the subject and key are bound.
constexpr const char* kHistorySql =
    "select A.IDACT, A.SFACT, A.DB, A.TBL, A.USR, A.CAS, A.ID, A.CMP, A.CNT, A.SFAPP,\n"
    "A.SFORG, A.PRENOS, A.SFVP, A.SFDOG, A.IDPOG, A.DAN, A.CASOPO, A.OPOMBA, O.NZV || ' ' || "
    "O.IME as UsrLKP,\n"
    "A.CAS as Datum, A.CAS as Ura\n"
    "from ACT A JOIN USR U ON A.USR=U.USR JOIN OSB O ON U.SFOSB=O.SFOSB\n"
    "WHERE Tbl = :TBL \n"
    "AND Id = :ID \n"
    "ORDER BY A.CAS";

constexpr std::string_view kActPrefix = "ACT.";

// A name as a double-quoted SQL identifier: whatever it holds stays a name.
std::string QuotedName(std::string_view name) {
  // Each embedded quote is doubled, so a"b becomes "a""b" and cannot end the identifier early.
  std::string out = "\"";
  for (char c : name) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  out.push_back('"');
  return out;
}

// The name and the value of a collected "name=value" entry, split at the first "=".
std::pair<std::string, std::string> SplitEntry(std::string_view entry) {
  const size_t eq = entry.find('=');
  // Without "=" the trimmed entry is the name and the value is empty: " X " gives ("X", "").
  if (eq == std::string_view::npos) return {std::string(Trim(entry)), {}};
  // Only the first "=" splits, so "A=b=c" gives ("A", "b=c").
  return {std::string(Trim(entry.substr(0, eq))), std::string(Trim(entry.substr(eq + 1)))};
}

// An ACT column of a history entry as text: Datum shows the date, Ura the time of day.
std::string HistoryText(const data::DataSet& row, int index) {
  // The field definition is a copy, so changing its type only affects formatting. Datum and Ura
  // are both A.CAS in the query; the type picks the date part or the time part.
  data::FieldDef def = row.Fields()[static_cast<size_t>(index)];
  if (IEquals(def.name, "DATUM")) def.type = data::FieldType::Date;
  if (IEquals(def.name, "URA")) def.type = data::FieldType::Time;
  return data::FieldText(def, row.Get(index));
}

}  // namespace

TACTBODM::TACTBODM(data::pool::TDM* dm, ActIdSource newId)
    : TBODM(dm),
      tACT_(ConnectionOf(dm), "tACT"),
      qRead_(ConnectionOf(dm), "qRead"),
      qHistory_(ConnectionOf(dm), "qHistory"),
      newId_(std::move(newId)) {
  tACT_.SetTableName("ACT");
  qRead_.SetNoConvert(true);
  qHistory_.SetSQL(kHistorySql);
}

data::pool::TDM& TACTBODM::Context() const {
  if (!DM()) throw RadodError(ec::NoConnection, {"ACT"});
  return *DM();
}

std::string TACTBODM::DatabaseNameOf(const data::DataSet& dataSet) const {
  const data::db::Connection* connection = nullptr;
  // A table or a query reports its own connection; any other data set (in memory) falls back to
  // the module's connection.
  if (const auto* table = dynamic_cast<const data::query::TDMTable*>(&dataSet))
    connection = table->GetConnection();
  else if (const auto* query = dynamic_cast<const data::query::TUniQuery*>(&dataSet))
    connection = query->GetConnection();
  if (!connection) connection = &Context().dbKiv();
  return connection->AliasName();
}

void TACTBODM::SetText(std::string_view column, std::string_view text) {
  const int index = tACT_.FieldIndex(column);
  const data::FieldDef& def = tACT_.Fields()[static_cast<size_t>(index)];
  // Only string columns are cut to their width, counted in characters; other column types take the
  // text as given.
  tACT_.Set(index,
            def.type == data::FieldType::String ? CutToWidth(text, def.size) : std::string(text));
}

void TACTBODM::WriteEntry(const Entry& entry) {
  data::pool::TDM& dm = Context();
  // The key source is checked before Open and Append, so a missing one leaves tACT_ untouched.
  if (!newId_) throw RadodError(ec::NotImplemented, {"NewId(IdAct)"});
  tACT_.Open();
  tACT_.Append();
  // Any failure after Append cancels the pending row before rethrowing, so tACT_ is not left in
  // insert state for the next entry.
  try {
    SetText("SFACT", entry.kind);
    SetText("DB", entry.db);
    SetText("TBL", entry.tbl);
    SetText("USR", dm.Usr);
    // CMP is filled only when the ACT table has that column.
    if (tACT_.FindField("CMP") >= 0) SetText("CMP", ComputerName());
    tACT_.Set("CAS", Clock::Now());
    SetText("ID", entry.id);
    if (entry.content) SetText("CNT", *entry.content);
    SetText("SFAPP", dm.SfApp);
    tACT_.Set("SFORG", dm.SfOrg);
    if (entry.row) {
      // Each of these columns is set only when the row has the field and it is not null; otherwise
      // it stays unset.
      for (const char* name : {"SFVP", "SFDOG", "IDPOG"}) {
        const int index = entry.row->FindField(name);
        if (index >= 0 && !entry.row->Get(index).IsNull())
          tACT_.Set(name, entry.row->Get(index).AsInt());
      }
      const int dan = entry.row->FindField("DAN");
      if (dan >= 0 && !entry.row->Get(dan).IsNull())
        tACT_.Set("DAN", entry.row->Get(dan).AsDateTime());
    }
    // The key is fetched last, so a failure while filling the columns never calls the key source.
    tACT_.Set("IDACT", newId_(dm, "IdAct"));
    tACT_.Post();
  } catch (...) {
    tACT_.Cancel();
    throw;
  }
}

void TACTBODM::LogRow(data::query::TDMTable& table, std::string_view kind) {
  // A table with no fields has no first field to use as key, so it is treated as closed.
  if (table.FieldCount() == 0) throw RadodError(ec::DataSetClosed);
  LogRowEntry(table, kind, table.Fields().front().name, table.TableName());
}

void TACTBODM::LogRowEntry(const data::DataSet& dataSet, std::string_view kind,
                           std::string_view keyColumn, std::string_view subject) {
  // Both the subject and the real table name are checked for secret columns, so GSL is dropped
  // whichever of the two names USR or USR_GSL.
  std::vector<std::string> tables{std::string(subject)};
  if (const auto* table = dynamic_cast<const data::query::TDMTable*>(&dataSet))
    tables.push_back(table->TableName());
  const int keyIndex = dataSet.FieldIndex(keyColumn);
  Entry entry;
  entry.kind = kind;
  entry.db = DatabaseNameOf(dataSet);
  entry.tbl = subject;
  entry.id =
      data::FieldText(dataSet.Fields()[static_cast<size_t>(keyIndex)], dataSet.Get(keyIndex));
  entry.content = RowContent(dataSet, tables);
  entry.row = &dataSet;
  WriteEntry(entry);
}

void TACTBODM::LogEvent(std::string_view subject, std::string_view kind) {
  Entry entry;
  entry.kind = kind;
  entry.db = Context().dbKiv().AliasName();
  entry.tbl = subject;
  // Login and logout entries carry no content and no row, so CNT, SfVp, SfDog, IdPog and Dan stay
  // unset.
  entry.id = moduleInfo_.GetVersionTag();
  WriteEntry(entry);
}

void TACTBODM::AddReadValue(std::string_view name, std::string_view value) {
  std::string entry = std::string(name) + "=" + std::string(value);
  // Replacing in place keeps the first-added position. Names are compared trimmed and without
  // regard to case.
  for (std::string& existing : readValues_) {
    if (IEquals(SplitEntry(existing).first, Trim(name))) {
      existing = std::move(entry);
      return;
    }
  }
  readValues_.push_back(std::move(entry));
}

void TACTBODM::LogRead(std::string_view subject, std::string_view keyColumn) {
  // One row whose columns are the collected names: the values are bound parameters and the
  // names double-quoted identifiers, so neither can change the statement.
  std::string items;
  std::vector<std::string> values;
  for (const std::string& collected : readValues_) {
    auto [name, value] = SplitEntry(collected);
    // Entries with an empty name, such as "=x", are left out.
    if (name.empty()) continue;
    values.push_back(std::move(value));
    if (!items.empty()) items += ", ";
    // Parameters are numbered by position among the kept values: names A and B give "SELECT :P1 AS
    // "A", :P2 AS "B" FROM DUAL".
    items += ":P" + std::to_string(values.size()) + " AS " + QuotedName(name);
  }
  if (values.empty()) return;
  qRead_.Close();
  // The statement is rebuilt on every call because the set of columns depends on what was
  // collected.
  qRead_.SetSQL("SELECT " + items + " FROM DUAL");
  for (size_t i = 0; i < values.size(); ++i)
    qRead_.SetParam("P" + std::to_string(i + 1), values[i]);
  qRead_.Open();
  try {
    // The key column must be one of the collected names, since the one-row query holds only those
    // columns. qRead_ is closed on both paths.
    LogRowEntry(qRead_, act::kRead, keyColumn, subject);
  } catch (...) {
    qRead_.Close();
    throw;
  }
  qRead_.Close();
}

std::string TACTBODM::GetHistory(std::string_view subject, std::string_view key,
                                 std::string_view filter, const std::vector<std::string>& columns) {
  // Closing first lets the new parameters take effect when the query is reopened.
  qHistory_.Close();
  qHistory_.SetParam("TBL", subject);
  qHistory_.SetParam("ID", key);
  qHistory_.Open();
  std::string packet;
  bool built = false;
  for (qHistory_.First(); !qHistory_.Eof(); qHistory_.Next()) {
    datapacket::StringList values;
    for (const std::string& column : columns) {
      if (!column.starts_with(kActPrefix)) continue;
      // The prefix is stripped before the lookup, so "ACT.USRLKP" reads the query's UsrLKP column.
      const int index = qHistory_.FieldIndex(column.substr(kActPrefix.size()));
      values.push_back(column + "=" + HistoryText(qHistory_, index));
    }
    // The content pairs are (value, name). A content value is added once, under its own name as
    // stored, when any requested column matches it without regard to case.
    for (const auto& [value, name] : ParseRowContent(qHistory_.Get("CNT").AsString())) {
      for (const std::string& column : columns) {
        if (!IEquals(name, column)) continue;
        values.push_back(name + "=" + value);
        break;
      }
    }
    // Entries that give none of the requested columns add no row.
    if (values.empty()) continue;
    // The packet is moved in and returned grown by one row, so the rows accumulate without
    // copying.
    packet = datapacket::AppendRow(columns, {}, "", std::move(packet), values);
    built = true;
  }
  qHistory_.Close();
  if (!built) return {};
  data::DataSet rows;
  // The built packet is loaded into a data set so the filter can be evaluated row by row, then
  // written back as a packet.
  if (!datapacket::LoadPacket(packet, rows)) throw RadodError(ec::InternalError);
  return datapacket::WritePacket(FilteredCopy(rows, filter));
}

}  // namespace radod::security
