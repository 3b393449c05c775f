// Shared set-up of the business-module tests of searches, code lists, positions and print
// data: an installed schema, a connection module with a clerk's call context, a fixed day,
// statements with bound values, and packets and multi-part responses read back.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/errors.h"
#include "data/pool/tdm.h"
#include "datapacket/packet_reader.h"
#include "support/db_backends.h"

namespace radod::domain::testing {

// The fixed day all domain tests see. SetUp puts the clock at 10:00 of it.
inline const DateTime kToday = DateTime::FromDate(2026, 6, 3);

inline DateTime Day(int year, int month, int day) { return DateTime::FromDate(year, month, day); }

// A packet read back: its field names and its rows as texts by upper-case field name.
struct PacketRows {
  std::vector<std::string> fields;
  // Each row maps upper-case field names to text, and a null value becomes an empty string.
  std::vector<std::map<std::string, std::string>> rows;
  size_t size() const { return rows.size(); }
  const std::map<std::string, std::string>& operator[](size_t i) const { return rows.at(i); }
  // A field missing from a row gives an empty string, so the column always has one entry per row.
  std::vector<std::string> Column(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& row : rows) values.push_back(row.count(name) ? row.at(name) : std::string());
    return values;
  }
};

inline std::string Upper(std::string text) {
  // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values,
  // which is undefined.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

inline PacketRows ReadRows(const std::string& packet) {
  PacketRows result;
  // An empty packet gives no fields and no rows, so "no data" answers compare as zero rows. Text
  // that is not a packet throws with that text.
  if (packet.empty()) return result;
  data::DataSet rows;
  if (!datapacket::LoadPacket(packet, rows)) throw std::runtime_error("not a packet: " + packet);
  for (const auto& def : rows.Fields()) result.fields.push_back(Upper(def.name));
  for (const data::Row& row : rows.Rows()) {
    std::map<std::string, std::string> values;
    // Value i is stored under field name i, so the row values are taken to be in field order.
    for (size_t i = 0; i < row.values.size(); ++i)
      values[result.fields[i]] =
          row.values[i].IsNull() ? std::string() : data::FieldText(rows.Fields()[i], row.values[i]);
    result.rows.push_back(std::move(values));
  }
  return result;
}

// The parts of a multi-part response in order: name and packet.
inline std::vector<std::pair<std::string, std::string>> Sections(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> sections;
  size_t at = 0;
  const std::string begin = "<BEGIN DATAPACKET=\"";
  while ((at = text.find(begin, at)) != std::string::npos) {
    const size_t nameStart = at + begin.size();
    const size_t nameEnd = text.find('"', nameStart);
    const std::string name = text.substr(nameStart, nameEnd - nameStart);
    // The body starts three characters after the name's start offset moves past the name: it skips
    // the closing quote and the two characters that follow it.
    const size_t bodyStart = nameEnd + 3;
    const std::string end = "<END DATAPACKET=\"" + name + "\"/>";
    // The body runs up to the END marker carrying the same name, and the search then resumes after
    // that marker.
    const size_t bodyEnd = text.find(end, bodyStart);
    sections.emplace_back(name, text.substr(bodyStart, bodyEnd - bodyStart));
    at = bodyEnd + end.size();
  }
  return sections;
}

inline std::vector<std::string> SectionNames(const std::string& text) {
  std::vector<std::string> names;
  for (const auto& section : Sections(text)) names.push_back(section.first);
  return names;
}

inline std::string Section(const std::string& text, const std::string& name) {
  for (const auto& section : Sections(text))
    if (section.first == name) return section.second;
  // A missing section gives "(missing)", so a comparison fails visibly instead of matching an
  // empty packet.
  return "(missing)";
}

class DomainDbTest : public radod::testing::InstalledDbTest {
 protected:
  void SetUp() override {
    InstalledDbTest::SetUp();
    if (IsSkipped()) return;
    dm_ = std::make_unique<data::pool::TDM>(Database().Connect());
    dm_->Usr = "MARKO";
    dm_->SfApp = "P";
    dm_->SfOrg = 3;
    // The clock is set to 10 × 3600 seconds after midnight of kToday, and TearDown clears it
    // again.
    Clock::SetForTest(kToday.AddSeconds(10 * 3600));
  }
  void TearDown() override {
    Clock::SetForTest(std::nullopt);
    dm_.reset();
    DbTest::TearDown();
  }

  void Exec(const std::string& sql, data::db::ParamList params = {}) {
    dm_->dbKiv().Execute(sql, params);
  }

  // Expects at least one row and returns its first column as an integer.
  int64_t Count(const std::string& sql) {
    data::db::Query q(dm_->dbKiv(), sql);
    q.Open();
    q.Next();
    return q.Get(size_t{0}).AsInt();
  }

  // Gives "name: message" of a RadodError, or "none" when the action does not throw; other
  // exceptions pass through.
  static std::string Failure(const std::function<void()>& action) {
    try {
      action();
    } catch (const RadodError& e) {
      return e.Name() + ": " + e.what();
    }
    return "none";
  }

  std::unique_ptr<data::pool::TDM> dm_;
};

}  // namespace radod::domain::testing
