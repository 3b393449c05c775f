// Client screen sections and the package behind a client screen.
#include "services/common/client_sections.h"

#include "common/errors.h"
#include "common/text.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "domain/clients/osb_bodm.h"
#include "domain/codes/sif_bodm.h"

namespace radod::services {
namespace {

// A null database value becomes empty text, so a NETPAKET row with a null Status, Usr or UsrPrj
// still yields a package; any other value goes through AsString.
std::string Text(const data::Value& v) { return v.IsNull() ? std::string() : v.AsString(); }

}  // namespace

data::DataSet LoadRequest(std::string_view request) {
  data::DataSet packet;
  // Any text the packet loader refuses ends as ecInternalError rather than as an error of its own.
  if (!datapacket::LoadPacket(request, packet)) throw RadodError(ec::InternalError);
  return packet;
}

PackageOfScreen ReadPackage(data::pool::TDM& dm, std::string_view idNetPaket) {
  // Blanks are trimmed first, so " 42 " reads package 42; text that is no number throws
  // ecInternalError, just as an id without a NETPAKET row does.
  const auto id = TryParseInt(Trim(idNetPaket));
  if (!id) throw RadodError(ec::InternalError);
  data::db::Query q(
      dm.dbKiv(), "SELECT Status, Usr, UsrPrj, SfOsb FROM NETPAKET WHERE IdNetPaket = :IdNetPaket");
  q.Set("IdNetPaket", *id);
  q.Open();
  if (!q.Next()) throw RadodError(ec::InternalError);
  // Columns are read by position, so the indexes must follow the SELECT list: 0 Status, 1 Usr, 2
  // UsrPrj, 3 SfOsb; a null SfOsb gives 0.
  const data::Value sfOsb = q.Get(size_t{3});
  return {Text(q.Get(size_t{0})), Text(q.Get(size_t{1})), Text(q.Get(size_t{2})),
          sfOsb.IsNull() ? 0 : sfOsb.AsInt()};
}

int64_t ClientNumber(std::string_view text) {
  const std::string_view trimmed = Trim(text);
  // Text of blanks only, such as "  ", counts as empty and gives 0 without reaching StrToInt.
  return trimmed.empty() ? 0 : StrToInt(trimmed);
}

std::string OsbSifSections(data::pool::TDM& dm, std::string_view sfOsb, bool edit) {
  datapacket::MultiPartResponse response;
  // Sections are added in the order OSB, SIFSOS, SIFKDL, SIFBON; a blank client in browse mode
  // gives a response with no sections at all.
  if (!Trim(sfOsb).empty()) response.Add("OSB", domain::TOSBBODM(&dm).GetOsb(ClientNumber(sfOsb)));
  if (edit) {
    domain::codes::TSIFBODM codes(&dm);
    response.Add("SIFSOS", codes.GetCodeList("SOS", "", false, false));
    response.Add("SIFKDL", codes.GetCodeList("KDL", "", false, false));
    response.Add("SIFBON", codes.GetCodeList("BON", "", false, false));
  }
  return response.Text();
}

}  // namespace radod::services
