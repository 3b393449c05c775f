// Tariffs in force and new tariff assignments of contracts.
#include "domain/contracts/pog_bon_bodm.h"

#include <optional>

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/db/numbered_params.h"
#include "data/db/transaction_scope.h"
#include "data/ids/id_bodm.h"
#include "security/actionlog/act_bodm.h"
#include "security/actionlog/action_log_hooks.h"

namespace radod::domain {
namespace {

using data::Value;

// One type's tariff in force: the newest valid-from before the day, the highest key among the
// rows of that valid-from, and only when that row is not withdrawn.
std::string TariffBlock(const char* type, const char* alias) {
  // Worked case for one type: rows (valid-from, key, Akt) = (d2,10,D), (d2,12,N), (d1,8,D) with d1
  // < d2 < :dan. The newest valid-from is d2, and the highest key there is 12. Row 12 is
  // withdrawn, so the alias is NULL; it does not fall back to row 10. MAX ignores null valid-from
  // values, so rows without one are never chosen.
  return std::string(
             "         (SELECT sfbnt\n"
             "            FROM pogbon\n"
             "           WHERE (akt is null or akt <> 'N') AND idpogbon =\n"
             "                    (SELECT MAX (idpogbon)\n"
             "                       FROM pogbon\n"
             "                      WHERE idpog = :idpog\n"
             "                        AND sftype = '") +
         type +
         "'\n"
         "                        AND veljaod =\n"
         "                               (SELECT MAX (veljaod)\n"
         "                                  FROM pogbon\n"
         "                                 WHERE idpog = :idpog\n"
         "                                   AND ((veljaod < :dan) OR (veljaod IS NULL)\n"
         "                                       )\n"
         "                                   AND sftype = '" +
         type + "'))) AS " + alias;
}

// Rows of one contract and type, for the rule in memory.
struct Assignment {
  // One POGBON row of a single contract and type; null columns are kept as empty optionals.
  int64_t idPogBon = 0;
  std::optional<DateTime> veljaOd;
  std::optional<int64_t> sfBnt;
  bool withdrawn = false;
};

// Applies the same rule as TariffBlock in memory.
std::optional<int64_t> InForce(const std::vector<Assignment>& rows, DateTime day) {
  std::optional<DateTime> latest;
  for (const Assignment& a : rows)
    if (a.veljaOd && *a.veljaOd < day && (!latest || *a.veljaOd > *latest)) latest = a.veljaOd;
  if (!latest) return std::nullopt;  // MAX over no dated row: no row has that valid-from
  const Assignment* chosen = nullptr;
  for (const Assignment& a : rows)
    if (a.veljaOd == latest && (!chosen || a.idPogBon > chosen->idPogBon)) chosen = &a;
  // A withdrawn newest row means no tariff, with no fallback to an older row.
  if (chosen->withdrawn) return std::nullopt;
  return chosen->sfBnt;
}

}  // namespace

TPOGBONBODM::TPOGBONBODM(data::pool::TDM* dm)
    : TBODM(dm), log_(std::make_unique<security::TACTBODM>(dm)), qPogBon_(nullptr, "qPogBon") {
  // GROUP BY idpog gives one row per contract that has assignments. Both blocks share the :idpog
  // and :dan parameters.
  qPogBon_.SetSQL("SELECT   idpog,\n" + TariffBlock("D", "sfbnt") + ",\n" +
                  TariffBlock("T", "sfbnttt") +
                  "\n    FROM pogbon\n   WHERE idpog = :idpog\nGROUP BY idpog");
  RegisterDataSet(qPogBon_);
  tPOGBON_.SetTableName("POGBON");
  RegisterDataSet(tPOGBON_);
  tPOGBON_.AddBeforePost([this](data::DataSet& row) {
    if (row.State() == data::DataSetState::Insert)
      row.Set("IDPOGBON", data::ids::TIDBODM(DM()).NewId("IDPOGBON"));
  });
  security::AttachActionLog(tPOGBON_, *log_);
}

TPOGBONBODM::~TPOGBONBODM() = default;

bool TPOGBONBODM::GetPogBon(int64_t idPog) {
  // Closed first, so a false answer never leaves a previous contract's row open.
  qPogBon_.Close();
  if (idPog <= 0) return false;
  qPogBon_.SetParam("idpog", idPog);
  // Tomorrow, so an assignment AddPogBon writes today is in force at once.
  qPogBon_.SetParam("dan", Clock::Today().AddDays(1));
  qPogBon_.Open();
  return !qPogBon_.IsEmpty();
}

void TPOGBONBODM::AddPogBon(int64_t idPog, std::string_view type, int64_t sfBnt) {
  const std::string_view sfType = Trim(type);
  // Invalid input returns silently, without writing or raising. A type made only of spaces counts
  // as blank after the trim.
  if (idPog <= 0 || sfType.empty() || sfBnt <= 0) return;
  data::db::Connection& db = DM()->dbKiv();
  data::db::TransactionScope transaction(db);
  if (!IEquals(tPOGBON_.IndexFieldNames(), "IDPOGBON")) tPOGBON_.SetIndexFieldNames("IDPOGBON");
  tPOGBON_.OpenFiltered();
  tPOGBON_.Append();
  try {
    tPOGBON_.Set("IDPOG", idPog);
    tPOGBON_.Set("SFTYPE", std::string(sfType));
    tPOGBON_.Set("SFBNT", sfBnt);
    tPOGBON_.Set("VELJAOD", Clock::Today());
    tPOGBON_.Set("AKT", "D");
    tPOGBON_.Post();
  } catch (...) {
    tPOGBON_.Cancel();
    throw;
  }
  // The key is the one the insert hook assigned; it is read before Commit and used to find the row
  // again after it.
  const int64_t id = tPOGBON_.Get("IDPOGBON").AsInt();
  transaction.Commit();
  if (!tPOGBON_.FindKeyRange({Value(id)})) throw RadodError(ec::InternalError);
}

std::map<int64_t, TariffsInForce> TPOGBONBODM::TariffsInForceOf(
    const std::vector<int64_t>& idPogs) {
  std::map<int64_t, std::pair<std::vector<Assignment>, std::vector<Assignment>>> rows;
  // The ids are bound in batches of 200 as P0, P1, and so on. Example: 450 ids give three reads of
  // 200, 200 and 50. An empty list runs no query and answers an empty map.
  constexpr size_t kChunk = 200;
  for (size_t start = 0; start < idPogs.size(); start += kChunk) {
    const size_t end = std::min(idPogs.size(), start + kChunk);
    data::db::Query q(
        DM()->dbKiv(),
        "SELECT IdPog, SfType, IdPogBon, VeljaOd, SfBnt, Akt FROM POGBON WHERE IdPog IN (" +
            data::db::NumberedParams("P", end - start) + ")");
    for (size_t i = start; i < end; ++i) q.Set("P" + std::to_string(i - start), idPogs[i]);
    q.Open();
    while (q.Next()) {
      const Value typeValue = q.Get(size_t{1});
      const std::string type = typeValue.IsNull() ? std::string() : typeValue.AsString();
      // Types other than "D" and "T" are skipped before any map entry is made. A contract with
      // only such rows gets no entry, so callers must treat a missing entry as having no tariffs.
      if (type != "D" && type != "T") continue;
      auto& perContract = rows[q.Get(size_t{0}).AsInt()];
      Assignment a;
      a.idPogBon = q.Get(size_t{2}).AsInt();
      if (const Value v = q.Get(size_t{3}); !v.IsNull()) a.veljaOd = v.AsDateTime();
      if (const Value v = q.Get(size_t{4}); !v.IsNull()) a.sfBnt = v.AsInt();
      const Value akt = q.Get(size_t{5});
      // A null Akt counts as not withdrawn, as in the SQL.
      a.withdrawn = !akt.IsNull() && akt.AsString() == "N";
      (type == "D" ? perContract.first : perContract.second).push_back(a);
    }
  }
  const DateTime day = Clock::Today().AddDays(1);
  std::map<int64_t, TariffsInForce> result;
  for (const auto& [idPog, types] : rows)
    result[idPog] = {InForce(types.first, day), InForce(types.second, day)};
  return result;
}

}  // namespace radod::domain
