// Shared set-up of the identifier and lock tests: a fresh database with the installed schema
// on both backends, and connection modules on connections of their own.
#pragma once

#include <memory>
#include <string>

#include "common/errors.h"
#include "data/pool/tdm.h"
#include "data/schema/installer.h"
#include "support/db_backends.h"

namespace radod::data::ids::testing {

class IdsDbTest : public radod::testing::InstalledDbTest {
 protected:
  void SetUp() override {
    InstalledDbTest::SetUp();
    if (IsSkipped()) return;
    dm_ = NewDM();
  }

  // A connection module on a new connection to the test database.
  std::unique_ptr<pool::TDM> NewDM() { return std::make_unique<pool::TDM>(Database().Connect()); }
  pool::TDM& DM() { return *dm_; }

  // The first column of the first row, or null when there is no row.
  Value Scalar(const std::string& sql, db::ParamList params = {}) {
    db::Query q(Db(), sql);
    q.Set(params).Open();
    return q.Next() ? q.Get(size_t{0}) : Value();
  }

 private:
  std::unique_ptr<pool::TDM> dm_;
};

// "name: text" of the RadodError a call raises, or "none".
template <typename Call>
std::string ErrorOf(Call&& call) {
  try {
    call();
  } catch (const RadodError& e) {
    return e.Name() + ": " + e.what();
  }
  return "none";
}

}  // namespace radod::data::ids::testing
