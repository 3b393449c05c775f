// Start of a server on the test's backend.
#include "support/server_on_backend.h"

namespace radod::test {

// GTEST_SKIP returns only from this method, so a test that calls it must check for the skip itself
// before it uses the server or db_.
void ServerOnBackendTest::StartServer() {
  using data::db::Backend;
  if (GetParam() == Backend::PostgreSQL) {
    if (testing::TestPgConnectionString().empty()) GTEST_SKIP() << "RADOD_TEST_PG is not set";
    database_ = std::make_unique<testing::FreshDatabase>(Backend::PostgreSQL);
    // This must run before Start, so that the folder already points at the fresh schema when the
    // server boots.
    server_.UseDatabase(database_->Alias(), database_->User());
  }
  server_.Start({{"RADOD_ADMIN_PASSWORD", "Admin.Start1"}});
  // Without a FreshDatabase (SQLite), the alias names the kiv.db of the instance folder, the same
  // file the running server uses.
  alias_ = database_ ? database_->Alias()
                     : data::db::AliasConfig{"KIV", Backend::SQLite,
                                             (server_.Folder() / "kiv.db").string(), "SQLITE"};
  db_ = database_ ? database_->Connect() : data::db::Connection::Open(alias_, "radod", "radod");
}

int64_t ServerOnBackendTest::Exec(const std::string& sql, data::db::ParamList params) {
  return db_->Execute(sql, params);
}

data::Value ServerOnBackendTest::Scalar(const std::string& sql, data::db::ParamList params) {
  data::db::Query q(*db_, sql);
  q.Set(params).Open();
  // A query that returns no row gives a default Value, which is null.
  return q.Next() ? q.Get(size_t{0}) : data::Value();
}

}  // namespace radod::test
