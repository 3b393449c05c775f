// Live reads of single INISET keys and of the INI row.
#include "settings/iniset_bodm.h"

#include "common/text.h"

namespace radod::settings {
namespace {

constexpr const char* kKey = "SELECT KLJUC, VREDNOST FROM INISET WHERE KLJUC = :KLJUC";
constexpr const char* kIni =
    "SELECT IDINI, GSLCASESENS, USRCASESENS, OSBDOKSTDNI FROM INI WHERE IDINI=1";

}  // namespace

TINISETBODM::TINISETBODM(data::pool::TDM* dm) : TBODM(dm), tINISET_(kKey), tINI_(kIni) {
  RegisterDataSet(tINISET_);
  RegisterDataSet(tINI_);
}

std::optional<std::string> TINISETBODM::ReadKey(std::string_view key) {
  tINISET_.SetParam("KLJUC", key);
  tINISET_.Open();
  std::optional<std::string> value;
  if (!tINISET_.IsEmpty()) value = tINISET_.FieldValue("VREDNOST").AsString();
  tINISET_.Close();
  return value;
}

int64_t TINISETBODM::ReadInteger(std::string_view key) {
  const auto value = ReadKey(key);
  return value ? TryParseInt(*value).value_or(0) : 0;
}

std::string TINISETBODM::TextOrN(std::string_view key) {
  std::string value = ReadText(key);
  return value.empty() ? "N" : value;
}

data::Value TINISETBODM::IniColumn(std::string_view column) {
  tINI_.Open();
  data::Value value;
  if (!tINI_.IsEmpty()) value = tINI_.FieldValue(column);
  tINI_.Close();
  return value;
}

bool TINISETBODM::GSLCASESENS() { return IniColumn("GSLCASESENS").AsString() == "D"; }

bool TINISETBODM::USRCASESENS() { return IniColumn("USRCASESENS").AsString() == "D"; }

int64_t TINISETBODM::OSBDOKSTDNI() { return IniColumn("OSBDOKSTDNI").AsInt(); }

}  // namespace radod::settings
