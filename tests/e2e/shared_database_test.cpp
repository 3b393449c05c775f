// Several server processes on one PostgreSQL database.
#include <gtest/gtest.h>

#include "support/db_backends.h"
#include "support/http_client.h"
#include "support/server_instance.h"

namespace radod::test {
namespace {

// Two server processes, each with MINCON=2, open their pools on the same fresh PostgreSQL
// database. Both must answer a call and then exit with code 0.
TEST(SharedDatabase, TwoServersOpenTheirPoolsOnOnePostgresDatabase) {
  if (testing::TestPgConnectionString().empty()) GTEST_SKIP() << "RADOD_TEST_PG is not set";
  const testing::FreshDatabase database(data::db::Backend::PostgreSQL);
  ServerInstance first({"MINCON=2"}), second({"MINCON=2"});
  first.UseDatabase(database.Alias(), database.User());
  second.UseDatabase(database.Alias(), database.User());
  first.Start();
  second.Start();
  // GetVersion is posted to each server's branch path without a SOAPAction header, so the path
  // alone selects the interface.
  for (const ServerInstance* server : {&first, &second}) {
    const std::string ns = "urn:UKIVPoslovalnicaIntf-IKIVPoslovalnica";
    const HttpResponse r = HttpRequest(server->Port(), "POST", "/soap/IKIVPoslovalnica",
                                       SoapEnvelope(ns, "GetVersion"), {{"Content-Type", "text/xml"}});
    EXPECT_EQ(r.status, 200);
  }
  EXPECT_EQ(first.Stop(), 0);
  EXPECT_EQ(second.Stop(), 0);
}

}  // namespace
}  // namespace radod::test
