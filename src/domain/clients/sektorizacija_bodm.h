// TSEKTORIZACIJABODM: the sectorisation codes allowed for a client type and domicile.
#pragma once

#include <string>
#include <string_view>

#include "data/bo/tbodm.h"

namespace radod::domain {

class TSEKTORIZACIJABODM : public data::bo::TBODM {
 public:
  explicit TSEKTORIZACIJABODM(data::pool::TDM* dm) : TBODM(dm) {}

  // Packet of Sektorizacija, Nzv, DmcDrz for the client type (default "F") and the country of
  // residence ("S" is domestic), narrowed to one code when given; empty when nothing matches.
  std::string GetSektorizacija(std::string_view code, std::string_view sfSos,
                               std::string_view sfDrz);
};

}  // namespace radod::domain
