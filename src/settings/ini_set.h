// TIniSet, the process-wide settings object: the INISET keys the services consult, loaded
// once at pool start and read without touching the database afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "data/pool/tdm.h"

namespace radod::settings {

class TIniSet {
 public:
  // Every field at its default.
  TIniSet() = default;
  // Loads every key through the connection of dm; a database failure propagates.
  explicit TIniSet(data::pool::TDM& dm);

  bool Racuni_36573 = false;
  bool Racuni_36573_BrezMenjave = false;
  bool VprasalnikOpozorilo_36841 = false;
  bool SfVpDodatno_37089 = false;
  bool Xetra17 = false;
  int64_t Xetra17_KontrolaLeiStMesPred = 0;
  int64_t VprasalnikVeljavnostMesecev = 0;
  std::string VprasalnikVeljavnostDejavnosti;
  bool MiFID_KontrolaProfila = false;
  bool Poslovalnica01_36920 = false;
  bool VprasalnikKontrolaProf = false;
  bool DeaktivacijaZakZast_37567 = false;
  bool PogNepDok_39795 = false;
  bool ZDBK_CBS_40251 = false;
  bool ExAnte_40297 = false;
  int64_t XetraT7_SfTrgSIENTER = 0;
};

}  // namespace radod::settings
