// Notices, fund checks and the read-only query tool of the branch-office service.
#include "services/branch/small_operations.h"

#include "common/errors.h"
#include "common/text.h"
#include "data/query/uni_query.h"
#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"
#include "datapacket/packet_writer.h"
#include "datapacket/request_reader.h"

namespace radod::services::branch {
namespace {

// The query's rows as a data packet, or empty without rows.
std::string PacketOfRows(data::query::TDMQuery& query) {
  // The query is opened and closed here, so callers only prepare its SQL and parameters. An empty
  // result gives "" rather than an empty packet.
  query.Open();
  std::string packet = query.IsEmpty() ? std::string() : datapacket::WritePacket(query);
  query.Close();
  return packet;
}

}  // namespace

std::string GetObvestilo(data::pool::TDM& dm, const std::string& sif) {
  data::db::Query q(dm.dbKiv(), "SELECT NAZIV FROM OBVESTILA WHERE SIF = :SIF");
  q.Set("SIF", sif);
  q.Open();
  // A missing row and a NULL NAZIV both answer "".
  if (!q.Next()) return {};
  const data::Value naziv = q.Get(size_t{0});
  return naziv.IsNull() ? std::string() : naziv.AsString();
}

bool GetAmundi(data::pool::TDM& dm, int sfVp) {
  data::db::Query q(dm.dbKiv(), "SELECT ISSGAMSKL FROM SFVPSKL WHERE SFVP=:SFVP");
  q.Set("SFVP", sfVp);
  q.Open();
  // A security without an SFVPSKL row counts as true. For example, ISSGAMSKL "D" gives false,
  // while "N", NULL or no row gives true.
  if (!q.Next()) return true;
  const data::Value flag = q.Get(size_t{0});
  return flag.IsNull() || flag.AsString() != "D";
}

std::string GetFundType(data::pool::TDM& dm, int sfVp) {
  data::query::TDMQuery query(&dm.dbKiv(), "qFundType");
  // The fund kind is looked up in the code list VRSSKL by the security's SfVrsSkl. The WHERE
  // clause is added as a second part of the same SQL.
  query.AddSQL(
      "SELECT S.Sif, S.Krt, S.Nzv FROM SFVPSKL V JOIN SIF S ON S.SSF = 'VRSSKL' AND S.Sif = "
      "V.SfVrsSkl");
  query.AddSQL("WHERE V.SfVp = :SfVp");
  query.SetParam("SfVp", sfVp);
  const std::string packet = PacketOfRows(query);
  // Only a found row is wrapped as "VRSSKL". A security without a fund kind gives "" instead of an
  // empty section.
  return packet.empty() ? std::string() : datapacket::WrapPacket("VRSSKL", packet);
}

std::string GetSQL(data::pool::TDM& dm, const std::string& requestPacket) {
  data::DataSet request;
  if (!datapacket::LoadPacket(requestPacket, request)) throw RadodError(ec::InternalError);
  const std::string sql = datapacket::GetPacketValue(request, "SQL", "");
  // The check runs on an upper-cased copy, so "insert" and "Update" are caught as well. The match
  // is on any substring: a text that mentions a name like LAST_UPDATE is not run either.
  const std::string upper = ToUpperAscii(sql);
  std::string packet;
  if (upper.find("INSERT") == std::string::npos && upper.find("UPDATE") == std::string::npos) {
    // Whatever the text says, it runs where nothing can be changed.
    data::db::Connection& connection = dm.dbKiv();
    // The query is declared after the transaction, so it is destroyed first while the read-only
    // transaction is still open.
    data::db::Transaction readOnly(connection, data::db::TransactionMode::ReadOnly);
    data::query::TDMQuery query(&connection, "qSQL");
    query.SetSQL(sql);
    packet = PacketOfRows(query);
  }
  // A skipped statement and a query without rows both answer an "SQLRESULT" section around an
  // empty packet.
  return datapacket::WrapPacket("SQLRESULT", packet);
}

}  // namespace radod::services::branch
