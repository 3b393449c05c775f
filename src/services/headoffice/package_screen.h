// The package as the head office's screens read it: its columns and the lookup texts of the
// package module.
#pragma once

#include <cstdint>
#include <string>

#include "data/pool/tdm.h"

namespace radod::services::headoffice {

struct PackageTexts {
  std::string pogDmcLkpOpis, pogTTLkpOpis, sfBntLkp, sfBntTTLkp;
};

struct PackageScreen {
  int64_t idNetPaket = 0;
  std::string status, usr, usrPrj, krt, sfDjv, pogTT;
  int64_t sfOsb = 0, idPog = 0, sfRcn = 0, idNetRcn = 0, idNetPaketGen = 0, sfOsbPoo = 0;
  PackageTexts texts;
};

// The package; ecInternalError when it does not exist.
PackageScreen ReadPackageScreen(data::pool::TDM& dm, int64_t idNetPaket);

}  // namespace radod::services::headoffice
