// Live reads of single INISET keys and of the INI row.
#include "settings/iniset_bodm.h"

#include "common/text.h"

namespace radod::settings {
namespace {

// Compared by value in IniColumn to tell whether tINI_ already carries this filter, so the filter
// is set only once.
constexpr const char* kIniFilter = "IDINI=1";

}  // namespace

// The KLJUC index is what lets ReadKey find a key with FindKeyRange; both tables are registered
// with the TBODM base.
TINISETBODM::TINISETBODM(data::pool::TDM* dm) : TBODM(dm) {
  tINISET_.SetTableName("INISET");
  tINISET_.SetIndexFieldNames("KLJUC");
  tINI_.SetTableName("INI");
  RegisterDataSet(tINISET_);
  RegisterDataSet(tINI_);
}

std::optional<std::string> TINISETBODM::ReadKey(std::string_view key) {
  if (!tINISET_.Active()) tINISET_.Open();
  // No row with this KLJUC gives nullopt, which ReadFlag, ReadText and ReadInteger each turn into
  // false, "" or 0.
  if (!tINISET_.FindKeyRange({data::Value(key)})) return std::nullopt;
  return tINISET_.Get("VREDNOST").AsString();
}

int64_t TINISETBODM::ReadInteger(std::string_view key) {
  const auto value = ReadKey(key);
  // For example "12" gives 12, while "abc" or a missing key gives 0.
  return value ? TryParseInt(*value).value_or(0) : 0;
}

std::string TINISETBODM::TextOrN(std::string_view key) {
  std::string value = ReadText(key);
  // An empty string is treated like a missing key, so both give "N".
  return value.empty() ? "N" : value;
}

data::Value TINISETBODM::IniColumn(std::string_view column) {
  if (!tINI_.Active()) tINI_.Open();
  // The filter is set on the first call; every later call refreshes instead, so a changed INI row
  // is seen without reopening the table.
  if (tINI_.Filter() != kIniFilter) {
    tINI_.SetFilter(kIniFilter);
    tINI_.SetFiltered(true);
  } else {
    tINI_.Refresh();  // read live, as the INISET keys are
  }
  // A default Value stands for the missing row, so the getters below yield false or 0.
  if (tINI_.IsEmpty()) return {};
  return tINI_.Get(column);
}

// As with ReadFlag, only "D" counts as true.
bool TINISETBODM::GSLCASESENS() { return IniColumn("GSLCASESENS").AsString() == "D"; }

bool TINISETBODM::USRCASESENS() { return IniColumn("USRCASESENS").AsString() == "D"; }

int64_t TINISETBODM::OSBDOKSTDNI() { return IniColumn("OSBDOKSTDNI").AsInt(); }

}  // namespace radod::settings
