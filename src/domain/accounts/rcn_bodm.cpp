// The cash-account module: reading accounts and posting account rows.
#include "domain/accounts/rcn_bodm.h"

#include "data/ids/id_bodm.h"
#include "data/query/uni_query.h"
#include "domain/accounts/account_lookups.h"
#include "domain/orders/row_values.h"
#include "security/actionlog/action_log_hooks.h"

namespace radod::domain::accounts {

using data::Value;

TRCNBODM::TRCNBODM(data::pool::TDM* dm) : TBODM(dm), log_(dm) {
  tRCN_.SetTableName("RCN");
  RegisterDataSet(tRCN_);
  // A new row without SFRCN takes a fresh id from the SfRcn identifier before it is written, which
  // lets callers read SFRCN right after Post. Every post is logged keyed by SFRCN.
  tRCN_.AddBeforePost([this](data::DataSet& row) {
    if (row.State() == data::DataSetState::Insert && row.Get("SFRCN").IsNull())
      row.Set("SFRCN", data::ids::TIDBODM(DM()).NewId("SfRcn"));
  });
  security::AttachActionLog(tRCN_, log_, "SFRCN", "RCN");
}

TRCNBODM::~TRCNBODM() = default;

void TRCNBODM::OpenTable() {
  if (tRCN_.IndexFieldNames() != "SFRCN") tRCN_.SetIndexFieldNames("SFRCN");
  tRCN_.OpenFiltered();
}

// Makes the account with this SfRcn the current row of tRCN_; false when there is none.
bool TRCNBODM::LocateRcn(int64_t sfRcn) {
  OpenTable();
  return tRCN_.FindKeyRange({Value(sfRcn)});
}

std::string TRCNBODM::GetRcn(int64_t sfRcn) {
  data::query::TDMQuery q(&DM()->dbKiv(), "qRcn");
  q.SetSQL("SELECT * FROM RCN WHERE SfRcn = :SFRCN");
  q.SetParam("SFRCN", sfRcn);
  q.Open();
  return AccountRowsPacket(*DM(), q, false);
}

std::string TRCNBODM::GetRcnList(int64_t idPog, bool locateFirst, bool activeOnly) {
  // Contract 0 returns an empty packet without querying. The join with INISET keeps only accounts
  // whose SfRcv equals the value stored under key SfRcv_TRR. activeOnly treats rows whose Akt is
  // null as active too.
  if (idPog == 0) return {};
  data::query::TDMQuery q(&DM()->dbKiv(), "qRcnList");
  q.SetSQL(std::string("SELECT R.* FROM RCN R, INISET I\nWHERE R.IdPog = :IDPOG\n AND R.SFRCV = "
                       "I.Vrednost\n AND I.Kljuc = 'SfRcv_TRR'\n") +
           (activeOnly ? " AND (R.Akt = 'D' OR R.Akt IS NULL)\n" : "") + "ORDER BY SfRcn");
  q.SetParam("IDPOG", idPog);
  q.Open();
  if (q.IsEmpty()) return {};
  // With locateFirst, the lowest SfRcn of the result becomes tRCN_'s current row. An empty string
  // is returned when that row cannot be located.
  if (locateFirst) {
    q.First();
    if (!LocateRcn(orders::IntOf(q.Get("SFRCN")))) return {};
  }
  return AccountRowsPacket(*DM(), q, false);
}

int64_t TRCNBODM::CountActiveRcn(int64_t idPog) {
  data::db::Query q(DM()->dbKiv(),
                    "SELECT COUNT(*) AS St FROM RCN WHERE IdPog = :IdPog AND (Akt = :Akt OR Akt IS "
                    "NULL)");
  q.Set("IdPog", idPog).Set("Akt", "D").Open();
  // Accounts with Akt 'D' or null are counted; no result row gives 0.
  return q.Next() ? orders::IntOf(q.Get(size_t{0})) : 0;
}

}  // namespace radod::domain::accounts
