// Shared set-up of the action-log tests: an installed schema, a connection module with a call
// context, a business table NETROW with the columns an entry copies, a fixed clock, and the
// ACT rows read back.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/errors.h"
#include "data/schema/installer.h"
#include "security/actionlog/act_bodm.h"
#include "support/db_backends.h"

namespace radod::security::testing {

using ActRow = std::map<std::string, data::Value>;

inline const DateTime kNow = DateTime::FromDate(2026, 12, 9).AddSeconds(14 * 3600 + 5 * 60 + 7);

class ActTest : public radod::testing::InstalledDbTest {
 protected:
  void SetUp() override {
    InstalledDbTest::SetUp();
    if (IsSkipped()) return;
    Db().ExecuteScript(
        "CREATE TABLE NETROW (IDROW INTEGER NOT NULL PRIMARY KEY, NZV VARCHAR(40), "
        "STATUS VARCHAR(1), SFVP SMALLINT, SFDOG SMALLINT, IDPOG INTEGER, DAN DATE)");
    dm_ = std::make_unique<data::pool::TDM>(Database().Connect());
    dm_->Usr = "MARKO";
    dm_->SfApp = "P";
    dm_->SfOrg = 3;
    Clock::SetForTest(kNow);
  }
  void TearDown() override {
    Clock::SetForTest(std::nullopt);
    dm_.reset();
    DbTest::TearDown();
  }

  // Every ACT row in key order, read on the module's connection (inside its transaction).
  std::vector<ActRow> ActRows() {
    data::db::Query q(dm_->dbKiv(),
                      "SELECT IDACT, SFACT, DB, TBL, USR, CAS, ID, CNT, SFAPP, SFORG, PRENOS, "
                      "SFVP, SFDOG, IDPOG, DAN, CMP FROM ACT ORDER BY IDACT");
    q.Open();
    std::vector<ActRow> rows;
    while (q.Next()) {
      ActRow row;
      for (size_t i = 0; i < q.Columns().size(); ++i) row[q.Columns()[i].name] = q.Get(i);
      rows.push_back(std::move(row));
    }
    return rows;
  }

  static std::string Text(const ActRow& row, const std::string& column) {
    return row.at(column).AsString();
  }

  std::unique_ptr<data::pool::TDM> dm_;
};

inline std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RadodError& e) {
    return e.Name() + ": " + e.what();
  }
  return "none";
}

}  // namespace radod::security::testing
