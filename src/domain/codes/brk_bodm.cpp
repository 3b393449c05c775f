// Brokers and their role names.
#include "domain/codes/brk_bodm.h"

#include "datapacket/packet_writer.h"
#include "domain/codes/sif_bodm.h"
#include "domain/securities/derived_rows.h"

namespace radod::domain::codes {
namespace {
// Packets of brokers carry at most this many rows.
constexpr int64_t kBrokerPacketRows = 10;
}  // namespace

std::string TBRKBODM::GetBroker(int64_t sfBrk) {
  data::query::TDMQuery query(&DM()->dbKiv(), "qBRK");
  query.SetSQL("SELECT * FROM BRK WHERE SFBRK = :SFBRK");
  query.SetParam("SFBRK", sfBrk);
  query.Open();
  // With no broker the answer is empty rather than a packet, and no code-list module is created.
  if (query.IsEmpty()) return {};
  TSIFBODM names(DM());
  // SFDELLKP is appended to each row. The lambda fills out[0], the first and only derived field,
  // with the name of the row's SFDEL code in list "DEL". That list is read once for this call
  // through the local TSIFBODM.
  const data::DataSet rows = WithDerivedFields(
      query, {TextField("SFDELLKP", 80)}, [&](const SourceRow& row, std::vector<data::Value>& out) {
        out[0] = names.NameOf("DEL", row.Text("SFDEL"));
      });
  datapacket::PacketWriteOptions options;
  // The packet carries at most kBrokerPacketRows rows.
  options.recordCount = kBrokerPacketRows;
  return datapacket::WritePacket(rows, options);
}

std::string TBRKBODM::BrokerName(int64_t sfBrk) {
  data::db::Query q(DM()->dbKiv(), "SELECT NZV FROM BRK WHERE SFBRK = :SFBRK");
  q.Set("SFBRK", sfBrk);
  q.Open();
  // Only the first row's NZV is used; no row gives the empty string.
  return q.Next() ? q.Get(size_t{0}).AsString() : std::string();
}

}  // namespace radod::domain::codes
