// Loading the process-wide settings: all INISET rows into a lookup list (or, when the table
// is empty, one query per key), then each key with its typed read and default.
#include "settings/ini_set.h"

#include <map>
#include <optional>

#include "common/text.h"
#include "data/query/uni_query.h"

namespace radod::settings {
namespace {

// All rows, read once into the lookup map.
constexpr const char* kAllRows = "SELECT Kljuc, Vrednost FROM INISET";
// The per-key query, used only when the table gave no rows.
constexpr const char* kOneKey = "SELECT Vrednost FROM INISET WHERE KLJUC = :Kljuc";

// Compares upper-cased ASCII copies, so "racuni_36573" and "RACUNI_36573" are the same key. Each
// comparison builds two copies.
struct CaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return ToUpperAscii(a) < ToUpperAscii(b);
  }
};

// The typed reads of the loading.
class Reader {
 public:
  // Loads the whole table at construction. Because emplace does not overwrite, the first row read
  // for a key wins over later duplicates that differ only in case.
  explicit Reader(data::pool::TDM& dm) : allRows_(&dm.dbKiv()), oneKey_(&dm.dbKiv()) {
    allRows_.SetSQL(kAllRows);
    oneKey_.SetSQL(kOneKey);
    allRows_.Open();
    for (; !allRows_.Eof(); allRows_.Next())  // the first row of a key wins
      lookup_.emplace(allRows_.Get("KLJUC").AsString(), allRows_.Get("VREDNOST").AsString());
    allRows_.Close();
  }

  std::string ReadString(const char* key, const std::string& def) {
    return Lookup(key).value_or(def);
  }
  // A missing key gives the default.
  int64_t ReadInteger(const char* key, int64_t def) {
    const auto value = Lookup(key);
    if (!value) return def;
    // A present but non-numeric value gives 0, not the default. For example "abc" reads as 0 even
    // when the default is 5.
    return TryParseInt(*value).value_or(0);
  }
  // True only for exactly "D", so "d" or "Y" read as false. A missing key falls back through "D"
  // or "N".
  bool ReadFlag(const char* key, bool def) { return ReadString(key, def ? "D" : "N") == "D"; }

 private:
  std::optional<std::string> Lookup(const char* key) {
    // When the table had rows, a key missing from the map counts as absent without another query.
    // Only an empty table sends each key to oneKey_.
    if (!lookup_.empty()) {
      const auto it = lookup_.find(key);
      if (it == lookup_.end()) return std::nullopt;
      return it->second;
    }
    oneKey_.SetParam("Kljuc", key);
    oneKey_.Open();
    std::optional<std::string> value;
    if (!oneKey_.IsEmpty()) value = oneKey_.Get("VREDNOST").AsString();
    oneKey_.Close();
    return value;
  }

  data::query::TFQuery allRows_;
  data::query::TFQuery oneKey_;
  std::map<std::string, std::string, CaseInsensitiveLess> lookup_;
};

}  // namespace

// Each setting is read in turn with its default. The Reader, and so the loaded map, lives only for
// this constructor.
TIniSet::TIniSet(data::pool::TDM& dm) {
  Reader r(dm);
  Racuni_36573 = r.ReadFlag("Racuni_36573", false);
  Racuni_36573_BrezMenjave = r.ReadFlag("Racuni_36573_BrezMenjave", false);
  VprasalnikOpozorilo_36841 = r.ReadFlag("VprasalnikOpozorilo_36841", false);
  SfVpDodatno_37089 = r.ReadFlag("SfVpDodatno_37089", false);
  Xetra17 = r.ReadFlag("Xetra17", false);
  Xetra17_KontrolaLeiStMesPred = r.ReadInteger("Xetra17_KontrolaLeiStMesPred", 0);
  VprasalnikVeljavnostMesecev = r.ReadInteger("VprasalnikVeljavnostMesecev", 0);
  VprasalnikVeljavnostDejavnosti = r.ReadString("VprasalnikVeljavnostDejavnosti", "");
  MiFID_KontrolaProfila = r.ReadFlag("MiFID_KontrolaProfila", false);
  Poslovalnica01_36920 = r.ReadFlag("Poslovalnica01_36920", false);
  VprasalnikKontrolaProf = r.ReadFlag("VprasalnikKontrolaProf", false);
  DeaktivacijaZakZast_37567 = r.ReadFlag("DeaktivacijaZakZast_37567", false);
  PogNepDok_39795 = r.ReadFlag("PogNepDok_39795", false);
  ZDBK_CBS_40251 = r.ReadFlag("ZDBK_CBS_40251", false);
  ExAnte_40297 = r.ReadFlag("ExAnte_40297", false);
  // Like every integer setting here, a present non-numeric value becomes 0.
  XetraT7_SfTrgSIENTER = r.ReadInteger("XetraT7_SfTrgSIENTER", 0);
}

}  // namespace radod::settings
