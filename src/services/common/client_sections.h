// What both desktop services share for clients: the request packet, the order package that a
// client screen belongs to, and the sections of the client screen (client and code lists).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/dataset/data_set.h"
#include "data/pool/tdm.h"

namespace radod::services {

// The request packet loaded; ecInternalError when it is missing or not a packet.
data::DataSet LoadRequest(std::string_view request);

// The order package of a client screen.
struct PackageOfScreen {
  std::string status, usr, usrPrj;
  int64_t sfOsb = 0;
};
// The package IdNetPaket (text); ecInternalError when it does not exist.
PackageOfScreen ReadPackage(data::pool::TDM& dm, std::string_view idNetPaket);

// The client number of a request text: 0 for the empty text, ecInvalidInteger otherwise when
// it is not a number.
int64_t ClientNumber(std::string_view text);

// The sections of the client screen: "OSB" when a client is given, and in edit mode the code
// lists "SIFSOS", "SIFKDL", "SIFBON".
std::string OsbSifSections(data::pool::TDM& dm, std::string_view sfOsb, bool edit);

// The rows of one code list (group ssf of SIF) ordered by code, without the excluded code.
std::string CodeListPacket(data::pool::TDM& dm, std::string_view ssf,
                           std::string_view excludedCode = {});

}  // namespace radod::services
