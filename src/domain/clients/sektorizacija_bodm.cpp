// The sectorisation list of a client type and domicile.
#include "domain/clients/sektorizacija_bodm.h"

#include "data/query/uni_query.h"
#include "datapacket/packet_writer.h"

namespace radod::domain {

std::string TSEKTORIZACIJABODM::GetSektorizacija(std::string_view code, std::string_view sfSos,
                                                 std::string_view sfDrz) {
  // DISTINCT collapses repeated rows that the three-way join of SektorSos, Sektorizacija and SfSos
  // can produce for one sectorisation code.
  data::query::TDMQuery q(&DM()->dbKiv(), "qSektorizacija");
  q.AddSQL(" SELECT distinct S.Sektorizacija, S.Nzv, O.DmcDrz ");
  q.AddSQL(" FROM SektorSos O, Sektorizacija S, SfSos F ");
  q.AddSQL(" where O.SEKTORIZACIJA=S.SEKTORIZACIJA and O.SFSOS=F.SfSos ");
  q.AddSQL(" and O.SFSOS=:SfSos and O.DmcDrz=:DmcDrz ");
  // The optional code condition here and its binding below are guarded by the same test, so the
  // statement never has an unbound :Sektorizacija.
  if (!code.empty()) q.AddSQL("and S.Sektorizacija = :Sektorizacija");
  q.AddSQL("ORDER BY S.Sektorizacija");
  // An empty client type is bound as "F".
  q.SetParam("SfSos", std::string(sfSos.empty() ? "F" : sfSos));
  // Only "S" maps to DmcDrz "D"; every other value, the empty one included, maps to "N".
  q.SetParam("DmcDrz", sfDrz == "S" ? "D" : "N");
  if (!code.empty()) q.SetParam("Sektorizacija", std::string(code));
  q.Open();
  // With no matching row the answer is the empty string, not a packet without rows.
  std::string packet = q.IsEmpty() ? std::string() : datapacket::WritePacket(q);
  q.Close();
  return packet;
}

}  // namespace radod::domain
