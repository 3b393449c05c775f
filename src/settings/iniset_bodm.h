// TINISETBODM: the per-call settings reader. Each getter reads its INISET key live (a changed
// value is seen on the next call); the INI row IDINI = 1 gives the login and password flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/bo/tbodm.h"
#include "data/query/filter_table.h"

namespace radod::settings {

class TINISETBODM : public data::bo::TBODM {
 public:
  explicit TINISETBODM(data::pool::TDM* dm);

  // The typed reads of a key: a flag is true only for the value "D"; a text is the value, or
  // empty when the key is missing; an integer is the value as a decimal integer, 0 when the
  // key is missing or the value is not a number.
  std::optional<std::string> ReadKey(std::string_view key);
  bool ReadFlag(std::string_view key) { return ReadKey(key) == "D"; }
  std::string ReadText(std::string_view key) { return ReadKey(key).value_or(""); }
  int64_t ReadInteger(std::string_view key);

  bool PortalNovoVrednotenje() { return ReadFlag("PortalNovoVrednotenje"); }
  bool PortalTecajnica_v2() { return ReadFlag("PortalTecajnica_v2"); }
  bool DTVO() { return ReadFlag("DTVO"); }
  bool HasKpnPtf() { return ReadFlag("HasKpnPtf"); }
  bool ObrObrDanMinusEna() { return ReadFlag("ObrObrDanMinusEna"); }
  bool KpnUpostevajIndex0() { return ReadFlag("KpnUpostevajIndex0"); }
  bool BntTTEnabled() { return ReadFlag("BntTTEnabled"); }
  std::string OznakaClana() { return ReadText("OznakaClana"); }
  bool RCN4443() { return ReadFlag("RCN4443"); }
  bool PoslovalniceNoviObrasci() { return ReadFlag("PoslovalniceNoviObrasci"); }
  bool NovoStevilcenjeKnjigeNarocil() { return ReadFlag("NovoStevilcenjeKnjigeNarocil"); }
  bool IzvorPogodbe() { return ReadFlag("IzvorPogodbe"); }
  std::string IzvorPogodbeDefault() { return ReadText("IzvorPogodbeDefault"); }
  std::string ZDBK_SoglasjeSolvante() { return ReadText("ZDBK_SoglasjeSolvante"); }
  std::string ZDBK_SfPogSrcSolvanta() { return ReadText("ZDBK_SfPogSrcSolvanta"); }
  bool NoSfSgsBntCheck() { return ReadFlag("NoSfSgsBntCheck"); }
  // "N" when the key is missing or its value empty.
  std::string DefSfPri() { return TextOrN("DefSfPri"); }
  std::string DefSfPro() { return TextOrN("DefSfPro"); }
  bool PoslovalnicaOtvTrg_35793() { return ReadFlag("PoslovalnicaOtvTrg_35793"); }
  std::string SfPogHramba_35982() { return ReadText("SfPogHramba_35982"); }
  std::string SfPogPosredovanje_35982() { return ReadText("SfPogPosredovanje_35982"); }
  std::string DavIzjava_VrsteSklada() { return ReadText("DavIzjava_VrsteSklada"); }
  bool Racuni_36573() { return ReadFlag("Racuni_36573"); }
  bool VprasalnikOpozorilo_36841() { return ReadFlag("VprasalnikOpozorilo_36841"); }
  int64_t VprasalnikOpozorilo_36841_IdVprInv() {
    return ReadInteger("VprasalnikOpozorilo_36841_IdVprInv");
  }
  bool DeaktivacijaZakZast_37567() { return ReadFlag("DeaktivacijaZakZast_37567"); }
  bool BntPvzFix_40159() { return ReadFlag("BntPvzFix_40159"); }
  bool XetraT7_80() { return ReadFlag("XetraT7_80"); }
  int64_t XetraT7_SfTrgSIENTER() { return ReadInteger("XetraT7_SfTrgSIENTER"); }
  // The consent-check switch.
  bool PreverjanjeSoglasja() { return ReadFlag("PreverjanjeSoglasja"); }

  // From the INI row IDINI = 1 (false and 0 without the row).
  bool GSLCASESENS();
  bool USRCASESENS();
  int64_t OSBDOKSTDNI();

 private:
  std::string TextOrN(std::string_view key);
  // The INI column of the row IDINI = 1; null without the row.
  data::Value IniColumn(std::string_view column);

  data::query::TFilter tINISET_;
  data::query::TFilter tINI_;
};

}  // namespace radod::settings
