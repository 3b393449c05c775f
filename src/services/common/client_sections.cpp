// Client screen sections and the package behind a client screen.
#include "services/common/client_sections.h"

#include "common/errors.h"
#include "common/text.h"
#include "data/query/uni_query.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "datapacket/packet_writer.h"
#include "domain/clients/osb_bodm.h"

namespace radod::services {
namespace {

std::string Text(const data::Value& v) { return v.IsNull() ? std::string() : v.AsString(); }

}  // namespace

data::DataSet LoadRequest(std::string_view request) {
  data::DataSet packet;
  if (!datapacket::LoadPacket(request, packet)) throw RadodError(ec::InternalError);
  return packet;
}

PackageOfScreen ReadPackage(data::pool::TDM& dm, std::string_view idNetPaket) {
  const auto id = TryParseInt(Trim(idNetPaket));
  if (!id) throw RadodError(ec::InternalError);
  data::db::Query q(
      dm.dbKiv(), "SELECT Status, Usr, UsrPrj, SfOsb FROM NETPAKET WHERE IdNetPaket = :IdNetPaket");
  q.Set("IdNetPaket", *id);
  q.Open();
  if (!q.Next()) throw RadodError(ec::InternalError);
  const data::Value sfOsb = q.Get(size_t{3});
  return {Text(q.Get(size_t{0})), Text(q.Get(size_t{1})), Text(q.Get(size_t{2})),
          sfOsb.IsNull() ? 0 : sfOsb.AsInt()};
}

int64_t ClientNumber(std::string_view text) {
  const std::string_view trimmed = Trim(text);
  return trimmed.empty() ? 0 : StrToInt(trimmed);
}

std::string CodeListPacket(data::pool::TDM& dm, std::string_view ssf,
                           std::string_view excludedCode) {
  data::query::TDMQuery q(&dm.dbKiv(), "qSif");
  q.AddSQL("SELECT * FROM SIF WHERE SSF = :SSF");
  if (!excludedCode.empty()) q.AddSQL("AND SIF <> :EXCLUDED");
  q.AddSQL("ORDER BY SIF");
  q.SetParam("SSF", std::string(ssf));
  if (!excludedCode.empty()) q.SetParam("EXCLUDED", std::string(excludedCode));
  q.Open();
  std::string packet = datapacket::WritePacket(q);
  q.Close();
  return packet;
}

std::string OsbSifSections(data::pool::TDM& dm, std::string_view sfOsb, bool edit) {
  datapacket::MultiPartResponse response;
  if (!Trim(sfOsb).empty()) response.Add("OSB", domain::TOSBBODM(&dm).GetOsb(ClientNumber(sfOsb)));
  if (edit) {
    response.Add("SIFSOS", CodeListPacket(dm, "SOS"));
    response.Add("SIFKDL", CodeListPacket(dm, "KDL"));
    response.Add("SIFBON", CodeListPacket(dm, "BON"));
  }
  return response.Text();
}

}  // namespace radod::services
