// Reading a package for the head office's screens.
#include "services/headoffice/package_screen.h"

#include "common/errors.h"
#include "datapacket/packet_reader.h"
#include "domain/orders/net_paket_bodm.h"
#include "domain/orders/row_values.h"

namespace radod::services::headoffice {

using domain::orders::IntOf;
using domain::orders::TextOf;

// Reads the package's data packet through GetPaket and copies the first row's columns into a
// PackageScreen. A column the packet lacks does not fail the read: it comes back as "" or 0.
PackageScreen ReadPackageScreen(data::pool::TDM& dm, int64_t idNetPaket) {
  const std::string packet = domain::orders::TNETPaketBODM(&dm).GetPaket(idNetPaket);
  data::DataSet row;
  // Any of three cases throws ecInternalError: an empty packet string, a packet that does not
  // load, or a packet with no rows.
  if (packet.empty() || !datapacket::LoadPacket(packet, row) || row.IsEmpty())
    throw RadodError(ec::InternalError);
  row.First();
  // Looks each column up by name on every call. A missing name gives "" for text.
  auto text = [&](const char* name) {
    const int index = row.FindField(name);
    return index < 0 ? std::string() : TextOf(row.Get(index));
  };
  // A missing numeric column gives 0, so for example a packet without IDPOG leaves idPog at 0.
  auto number = [&](const char* name) {
    const int index = row.FindField(name);
    return index < 0 ? int64_t{0} : IntOf(row.Get(index));
  };
  PackageScreen package;
  package.idNetPaket = idNetPaket;
  package.status = text("STATUS");
  package.usr = text("USR");
  package.usrPrj = text("USRPRJ");
  package.krt = text("KRT");
  package.sfDjv = text("SFDJV");
  package.pogTT = text("POGTT");
  package.sfOsb = number("SFOSB");
  package.idPog = number("IDPOG");
  package.sfRcn = number("SFRCN");
  package.idNetRcn = number("IDNETRCN");
  package.idNetPaketGen = number("IDNETPAKETGEN");
  package.sfOsbPoo = number("SFOSBPOO");
  package.texts = {text("PogDmcLKPOpis"), text("PogTTLKPOpis"), text("SfBntLkp"),
                   text("SfBntTTLkp")};
  return package;
}

}  // namespace radod::services::headoffice
