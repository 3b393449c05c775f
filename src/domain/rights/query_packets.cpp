// Query readers of the rights module.
#include "domain/rights/query_packets.h"

#include "data/query/uni_query.h"
#include "datapacket/packet_writer.h"

namespace radod::domain::rights {

namespace {

void OpenBound(data::query::TDMQuery& q, const std::string& sql, const BoundParams& params) {
  q.SetSQL(sql);
  // Each parameter is bound by name after the SQL is set and before the query opens.
  for (const auto& [name, value] : params) q.SetParam(name, value);
  q.Open();
}

}  // namespace

data::DataSet QueryRowsOf(data::db::Connection& db, const std::string& sql,
                          const BoundParams& params) {
  data::query::TDMQuery q(&db, "qThirdRight");
  OpenBound(q, sql, params);
  // The data set takes the query's fields and each row is copied over value by value.
  data::DataSet rows(q.Fields());
  rows.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    std::vector<data::Value> values;
    for (int i = 0; i < q.FieldCount(); ++i) values.push_back(q.Get(i));
    rows.LoadRow(std::move(values));
  }
  // The data set is rewound so callers start reading at its first row.
  rows.First();
  return rows;
}

std::string QueryPacket(data::db::Connection& db, const std::string& sql,
                        const BoundParams& params) {
  data::query::TDMQuery q(&db, "qThirdRight");
  OpenBound(q, sql, params);
  // A query without rows gives empty text rather than a packet with no rows.
  return q.IsEmpty() ? std::string() : datapacket::WritePacket(q);
}

std::string PacketOf(const data::DataSet& rows) {
  return rows.RecordCount() == 0 ? std::string() : datapacket::WritePacket(rows);
}

data::Value QueryValue(data::db::Connection& db, const std::string& sql,
                       const BoundParams& params) {
  data::db::Query q(db, sql);
  for (const auto& [name, value] : params) q.Set(name, value);
  q.Open();
  // Only the first column of the first row is read; any further rows are ignored, and no row gives
  // a null value.
  return q.Next() ? q.Get(size_t{0}) : data::Value();
}

}  // namespace radod::domain::rights
