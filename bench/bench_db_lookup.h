// Reusable baseline of database key lookups: a table of keyed rows, and the time of one
// lookup by prepared statement through the raw driver and through the database layer.
#pragma once

#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "data/db/connection.h"

namespace radod::bench {

inline constexpr const char* kLookupSql = "SELECT ID, NZV, ZNS FROM LOOKUP WHERE ID = :ID";

// Creates LOOKUP with rows keyed 1..rows.
inline void CreateLookupTable(data::db::Connection& c, int rows) {
  c.Execute(
      "CREATE TABLE LOOKUP (ID INTEGER NOT NULL PRIMARY KEY, NZV VARCHAR2(35), ZNS NUMBER(15,2))");
  data::db::Transaction t(c);
  for (int i = 1; i <= rows; ++i)
    c.Execute("INSERT INTO LOOKUP VALUES (:ID, :NZV, :ZNS)",
              {{"ID", i}, {"NZV", "Naziv " + std::to_string(i)}, {"ZNS", i * 1.25}});
  t.Commit();
}

template <typename Fn>
double NanosecondsPerCall(int iterations, Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < iterations; ++i) fn(i);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::nano>(elapsed).count() / iterations;
}

// One lookup through the layer: cached statement, parameter by name, typed values.
inline double LayerLookupNs(data::db::Connection& c, int iterations, int rows) {
  size_t sink = 0;
  const double ns = NanosecondsPerCall(iterations, [&](int i) {
    data::db::Query q(c, kLookupSql);
    q.Set("ID", 1 + i % rows).Open();
    if (!q.Next()) throw std::runtime_error("lookup found no row");
    sink += q.Get(1).Get<std::string>().size() + static_cast<size_t>(q.Get(2).Get<double>());
  });
  if (sink == 0) throw std::runtime_error("lookup read nothing");
  return ns;
}

// The same lookup on the raw SQLite API (statement prepared once).
inline double RawSqliteLookupNs(const std::string& file, int iterations, int rows) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT ID, NZV, ZNS FROM LOOKUP WHERE ID = ?1", -1, &stmt, nullptr))
    throw std::runtime_error(sqlite3_errmsg(db));
  size_t sink = 0;
  const double ns = NanosecondsPerCall(iterations, [&](int i) {
    sqlite3_bind_int64(stmt, 1, 1 + i % rows);
    if (sqlite3_step(stmt) != SQLITE_ROW) throw std::runtime_error("lookup found no row");
    sink += std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))).size() +
            static_cast<size_t>(sqlite3_column_double(stmt, 2));
    sqlite3_reset(stmt);
  });
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  if (sink == 0) throw std::runtime_error("lookup read nothing");
  return ns;
}

// The same lookup on raw libpq (statement prepared once, text results).
inline double RawPgLookupNs(const std::string& conninfo, int iterations, int rows) {
  PGconn* conn = PQconnectdb(conninfo.c_str());
  if (PQstatus(conn) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn));
  PQclear(PQprepare(conn, "lookup", "SELECT ID, NZV, ZNS FROM LOOKUP WHERE ID = $1", 0, nullptr));
  size_t sink = 0;
  const double ns = NanosecondsPerCall(iterations, [&](int i) {
    const std::string id = std::to_string(1 + i % rows);
    const char* values[] = {id.c_str()};
    PGresult* r = PQexecPrepared(conn, "lookup", 1, values, nullptr, nullptr, 0);
    if (PQntuples(r) != 1) throw std::runtime_error("lookup found no row");
    sink += std::string(PQgetvalue(r, 0, 1)).size() +
            static_cast<size_t>(std::stod(PQgetvalue(r, 0, 2)));
    PQclear(r);
  });
  PQfinish(conn);
  if (sink == 0) throw std::runtime_error("lookup read nothing");
  return ns;
}

}  // namespace radod::bench
