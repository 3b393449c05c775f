// Rights lookups: the user's own rights, then the rights of the user's groups, behind the
// per-module answer cache; refusals name the right.
#include "security/rights/rgt_bodm.h"

#include "common/errors.h"
#include "data/query/sql_text.h"

namespace radod::security {
namespace {

using data::Value;

data::db::Connection* ConnectionOf(data::pool::TDM* dm) { return dm ? &dm->dbKiv() : nullptr; }

}  // namespace

TRGTBODM::TRGTBODM(data::pool::TDM* dm)
    : TBODM(dm),
      tRGT_(ConnectionOf(dm), "tRGT"),
      tGRPUSR_(ConnectionOf(dm), "tGRPUSR"),
      tGRPRGT_(ConnectionOf(dm), "tGRPRGT"),
      qSFRGT_(ConnectionOf(dm), "qSFRGT") {
  tRGT_.SetTableName("RGT");
  tRGT_.SetIndexFieldNames("USR;SFRGT");
  tGRPUSR_.SetTableName("GRPUSR");
  tGRPRGT_.SetTableName("GRPRGT");
  tGRPRGT_.SetIndexFieldNames("IDGRP;SFRGT");
  qSFRGT_.SetSQL("Select SFRGT,NZV from SFRGT");
  rights_.OnCheck = [this](std::string_view right, std::string_view data) {
    return rgtCheck(right, data);
  };
}

void TRGTBODM::LoadRightNames() {
  if (rightNames_) return;
  std::map<std::string, std::string, std::less<>> names;
  qSFRGT_.Open();
  for (qSFRGT_.First(); !qSFRGT_.Eof(); qSFRGT_.Next())
    names.emplace(qSFRGT_.Get("SFRGT").AsString(), qSFRGT_.Get("NZV").AsString());
  qSFRGT_.Close();
  rightNames_ = std::move(names);
}

void TRGTBODM::OpenTables() {
  tRGT_.Open();
  tGRPUSR_.Open();
  tGRPRGT_.Open();
}

void TRGTBODM::CloseTables() {
  tRGT_.Close();
  tGRPUSR_.Close();
  tGRPRGT_.Close();
}

bool TRGTBODM::CheckRightFor(std::string_view right, std::string_view user, bool raise) {
  // The cache is keyed by right only, so it must not carry answers over to another user.
  if (!user_ || *user_ != user) {
    rights_.ClearCache();
    user_ = std::string(user);
  }
  LoadRightNames();
  bool answer = false;
  try {
    answer = rights_.Check(right, "");
  } catch (...) {
    CloseTables();
    throw;
  }
  CloseTables();
  if (!answer && raise) {
    const auto name = rightNames_->find(right);
    throw RadodError(ec::AccessDenied,
                     {name == rightNames_->end() ? std::string_view() : name->second});
  }
  return answer;
}

bool TRGTBODM::CheckRight(std::string_view right, bool raise) {
  return CheckRightFor(right, DM() ? std::string_view(DM()->Usr) : std::string_view(), raise);
}

bool TRGTBODM::rgtCheck(std::string_view right, std::string_view) {
  const std::string user = user_.value_or(std::string());
  OpenTables();
  if (tRGT_.FindKeyRange({Value(user), Value(right)})) return true;
  // The user's groups: the condition is a quoted literal of the filter language, whose values
  // reach the database as bound parameters.
  tGRPUSR_.SetFilter("USR = " + data::query::QuotedStr(user));
  tGRPUSR_.SetFiltered(true);
  for (tGRPUSR_.First(); !tGRPUSR_.Eof(); tGRPUSR_.Next())
    if (tGRPRGT_.FindKeyRange({tGRPUSR_.Get("IDGRP"), Value(right)})) return true;
  return false;
}

}  // namespace radod::security
