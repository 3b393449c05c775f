// Shared set-up of the query and table tests: a client table OSB with rows whose names hold
// the letters č, š, ž, ć, đ and hostile texts, on both backends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/errors.h"
#include "data/db/dialect.h"
#include "support/db_backends.h"

namespace radod::data::query::testing {

inline const std::string kLast(db::kSortLastChar);
inline const std::string kHostile = "' OR '1'='1";

class QueryDbTest : public radod::testing::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped()) return;
    Db().ExecuteScript(
        "CREATE TABLE OSB (SfOsb INTEGER NOT NULL PRIMARY KEY, KrtBnk VARCHAR2(20), "
        "NZV VARCHAR2(35), DAN DATE, VRD NUMBER(15,2), SLIKA BLOB);"
        "CREATE TABLE NOKEY (A INTEGER, B VARCHAR2(10))");
    const std::vector<std::pair<int, std::string>> names = {
        {0, ""},     {1, "ABC"}, {2, "ABCč"}, {3, "ABCš"},   {4, "ABCž"},  {5, "ABCć"},
        {6, "ABCđ"}, {7, "ABD"}, {8, "ABB"},  {9, kHostile}, {10, "abcx"}, {11, "O'Brien"}};
    for (const auto& [id, name] : names)
      Db().Execute("INSERT INTO OSB (SfOsb, KrtBnk, NZV, DAN, VRD) VALUES (:I, :K, :N, :D, :V)",
                   {{"I", id},
                    {"K", id % 2 == 0 ? "K2" : "K1"},
                    {"N", name},
                    {"D", DateTime::FromDate(2026, 1, 1 + id)},
                    {"V", id * 1.5}});
  }

  int64_t Count(const std::string& sql) {
    db::Query q(Db(), sql);
    q.Open();
    q.Next();
    return q.Get(0).AsInt();
  }
};

inline std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RadodError& e) {
    return e.Name() + ": " + e.what();
  }
  return "none";
}

}  // namespace radod::data::query::testing
