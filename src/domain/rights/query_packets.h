// Small helpers the rights module shares: the rows of a bound query as a packet, a single
// value of a bound query, and text bound as null when empty.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/dataset/data_set.h"
#include "data/db/connection.h"

namespace radod::domain::rights {

using BoundParams = std::vector<std::pair<std::string, data::Value>>;

// The query's rows loaded into a data set (open, on its first row).
data::DataSet QueryRowsOf(data::db::Connection& db, const std::string& sql,
                          const BoundParams& params = {});
// The query's rows as a packet; empty text without rows.
std::string QueryPacket(data::db::Connection& db, const std::string& sql,
                        const BoundParams& params = {});
// The packet of a data set; empty text without rows.
std::string PacketOf(const data::DataSet& rows);
// The first column of the first row; null without rows.
data::Value QueryValue(data::db::Connection& db, const std::string& sql,
                       const BoundParams& params = {});

// Empty text binds as null, as the columns store a value not given.
inline data::Value TextOrNull(const std::string& text) {
  return text.empty() ? data::Value() : data::Value(text);
}

}  // namespace radod::domain::rights
