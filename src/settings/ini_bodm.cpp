// The INI row with the fields as the modules declare them.
#include "settings/ini_bodm.h"

namespace radod::settings {
namespace {

using data::FieldDef;
using data::FieldType;

// size matters only for text fields; the others keep 0.
FieldDef Field(const char* name, FieldType type, int size = 0) {
  FieldDef def;
  def.name = name;
  def.type = type;
  def.size = size;
  return def;
}

// The fields in order, with IDINI as the key field and each text field's length. The numeric types
// are 32-bit or 16-bit integers, plus one float.
std::vector<FieldDef> IniFields() {
  const auto text = FieldType::String;
  const auto integer = FieldType::Int32;
  const auto small = FieldType::Int16;
  return {Field("IDINI", integer),
          Field("ImportDir", text, 40),
          Field("ExportDir", text, 40),
          Field("InstallDir", text, 128),
          Field("IdPogBrz", integer),
          Field("IdPogBrzPkt", integer),
          Field("IdPogPsrG", integer),
          Field("IdPogUprPrvG", integer),
          Field("Import852", text, 1),
          Field("IdFmtRazp", small),
          Field("IdFmtPosli", small),
          Field("TipBaze", text, 1),
          Field("SfDogStoMinus", integer),
          Field("SfDogStoPlus", integer),
          Field("MinGsl", integer),
          Field("SprGslDni", integer),
          Field("MINUSRLEN", FieldType::Float),
          Field("SfBnt", small),
          Field("SfVlnF", text, 1),
          Field("SfVlnP", text, 1),
          Field("SFORG", small),
          Field("SfBntTT", small),
          Field("SfBntPriv", small),
          Field("SfBntTTPriv", small),
          Field("SfBntLezTT", small),
          Field("SfBntLezTTPriv", small),
          Field("GSLCASESENS", text, 1),
          Field("USRCASESENS", text, 1),
          Field("OSBDOKSTDNI", integer)};
}

}  // namespace

// The table is indexed by IDINI, so Locate can look rows up by key.
TINIBODM::TINIBODM(data::pool::TDM* dm) : TBODM(dm) {
  tINI_.SetTableName("INI");
  tINI_.SetIndexFieldNames("IDINI");
  tINI_.SetFields(IniFields());
  RegisterDataSet(tINI_);
}

// Opens the table on first use. FindKeyRange then narrows it to the rows with this key, and the
// result says whether any exist.
bool TINIBODM::Locate(int64_t idIni) {
  if (!tINI_.Active()) tINI_.Open();
  return tINI_.FindKeyRange({data::Value(idIni)});
}

std::string TINIBODM::Export() {
  if (!tINI_.Active()) tINI_.Open();  // shows no row until a lookup
  ExportQuery(tINI_, -1);
  // The export's XML is the data packet returned to the caller.
  return cdsExport().XMLData();
}

}  // namespace radod::settings
