// Alias resolution from dbalias.ini beside the executable, and the built-in KIV alias.
#include "data/db/alias.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/errors.h"
#include "support/db_backends.h"

namespace radod::data::db {
namespace {

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  // Binary mode writes "\r\n" unchanged, so the parser really sees CRLF line endings.
  std::ofstream(path, std::ios::binary) << text;
}

TEST(Alias, BuiltInKivWithoutFileOrSection) {
  testing::TempDir exe;
  // The first pass has no dbalias.ini and the second has one without a KIV section. In both, "kiv"
  // falls back to the built-in SQLite alias on kiv.db beside the executable, and an unknown alias
  // answers empty.
  for (bool withFile : {false, true}) {
    if (withFile) WriteFile(exe.Path() / "dbalias.ini", "[OTHER]\nDRIVER=SQLITE\nDATABASE=o.db\n");
    const auto kiv = FindAlias(exe.Path(), "kiv");
    ASSERT_TRUE(kiv);
    EXPECT_EQ(kiv->backend, Backend::SQLite);
    EXPECT_EQ(kiv->driverName, "SQLITE");
    EXPECT_EQ(kiv->database, (exe.Path() / "kiv.db").string());
    EXPECT_FALSE(FindAlias(exe.Path(), "NOSUCH"));
  }
}

TEST(Alias, ReadsSectionsOfTheAliasFile) {
  testing::TempDir exe;
  // The file covers a comment line, CRLF lines with spaces around "=", lower-case keys and section
  // names, relative and absolute paths, a DIALECT key, an unknown driver and a section without
  // DATABASE.
  WriteFile(exe.Path() / "dbalias.ini",
            "; aliases of this instance\r\n"
            "[KIV]\r\nDRIVER = PostgreSQL\r\nDATABASE = host=db1 dbname=kiv\r\n"
            "[local]\ndriver=SQLITE\ndatabase=data/local.db\n"
            "[ABS]\nDRIVER=SQLITE\nDATABASE=/var/lib/radod/a.db\n"
            "[MS]\nDRIVER=SQLITE\nDATABASE=ms.db\nDIALECT=MSSQL\n"
            "[BAD]\nDRIVER=ORACLE\nDATABASE=x\n"
            "[EMPTY]\nDRIVER=SQLITE\n");
  const auto kiv = FindAlias(exe.Path(), "KIV");
  ASSERT_TRUE(kiv);
  EXPECT_EQ(kiv->backend, Backend::PostgreSQL);
  EXPECT_EQ(kiv->database, "host=db1 dbname=kiv");
  EXPECT_EQ(kiv->driverName, "POSTGRESQL");
  // A relative database is resolved against the executable's directory; an absolute one is kept as
  // written.
  EXPECT_EQ(FindAlias(exe.Path(), "LOCAL")->database, (exe.Path() / "data/local.db").string());
  EXPECT_EQ(FindAlias(exe.Path(), "abs")->database, "/var/lib/radod/a.db");

  const auto ms = FindAlias(exe.Path(), "MS");
  // DIALECT changes the driver name and IsMSSQL, while the backend stays SQLite.
  EXPECT_EQ(ms->driverName, "MSSQL");
  auto connection = Connection::Open(*ms, "u", "p");
  EXPECT_TRUE(connection->IsMSSQL());
  EXPECT_EQ(connection->DriverName(), "MSSQL");
  EXPECT_EQ(connection->GetBackend(), Backend::SQLite);

  // The broken sections raise only when looked up, since the lookups above succeeded with them in
  // the same file.
  try {
    FindAlias(exe.Path(), "BAD");
    ADD_FAILURE() << "unknown driver accepted";
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "ecDbUnknownDriver");
  }
  try {
    FindAlias(exe.Path(), "EMPTY");
    ADD_FAILURE() << "alias without database accepted";
  } catch (const RadodError& e) {
    EXPECT_EQ(e.Name(), "ecDbAliasNoDatabase");
  }
}

}  // namespace
}  // namespace radod::data::db
