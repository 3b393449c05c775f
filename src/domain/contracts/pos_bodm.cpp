// Positions of a contract: lookups, the insert with its action-log entry, and the valued list.
#include "domain/contracts/pos_bodm.h"

#include <map>

#include "common/clock.h"
#include "common/errors.h"
#include "data/db/transaction_scope.h"
#include "data/ids/id_bodm.h"
#include "data/query/filter_table.h"
#include "datapacket/request_reader.h"
#include "domain/codes/sif_bodm.h"
#include "domain/securities/derived_rows.h"
#include "domain/securities/vpshst_bodm.h"
#include "security/actionlog/action_log_hooks.h"

namespace radod::domain::contracts {
namespace {

// Answers whether the query yields at least one row; no data set is positioned.
bool HasRow(data::db::Connection& connection, std::string_view sql, data::db::ParamList params) {
  data::db::Query q(connection, sql);
  q.Set(std::move(params));
  q.Open();
  return q.Next();
}

// Derived fields of a position row: the kind's name and the security's ticker; the valued
// quantity and day are filled by the caller that knows the valuation.
const std::vector<data::FieldDef>& PosDerivedFields() {
  // The order fixes the indexes the export callbacks write: 0 kind name, 1 ticker, 2 valued
  // quantity, 3 valued day. The list is built once.
  static const std::vector<data::FieldDef> fields = {TextField("SfPosLKP", 80),
                                                     TextField("SfVpLkp", 10), FloatField("VrdLkp"),
                                                     TextField("VrdDanLkp", 32)};
  return fields;
}

std::string Ticker(data::db::Connection& connection, const data::Value& sfVp) {
  // A null SFVP gives an empty ticker without a query; an unknown SFVP also gives an empty one.
  if (sfVp.IsNull()) return {};
  data::db::Query q(connection, "SELECT KRT FROM SFVP WHERE SFVP = :SFVP");
  q.Set("SFVP", sfVp);
  q.Open();
  return q.Next() ? q.Get(size_t{0}).AsString() : std::string();
}

}  // namespace

bool TPOSBODM::LocatePos(int64_t idPos) {
  return HasRow(DM()->dbKiv(), "SELECT IDPOS FROM POS WHERE IDPOS = :IDPOS", {{"IDPOS", idPos}});
}

bool TPOSBODM::LocatePosOfKind(int64_t idPog, const std::string& sfPos) {
  return HasRow(DM()->dbKiv(), "SELECT IDPOS FROM POS WHERE IDPOG = :IDPOG AND SFPOS = :SFPOS",
                {{"IDPOG", idPog}, {"SFPOS", sfPos}});
}

bool TPOSBODM::LocatePosOfSecurity(int64_t idPog, const std::string& sfPos, int64_t sfVp) {
  return HasRow(DM()->dbKiv(),
                "SELECT IDPOS FROM POS WHERE IDPOG = :IDPOG AND SFPOS = :SFPOS AND SFVP = :SFVP",
                {{"IDPOG", idPog}, {"SFPOS", sfPos}, {"SFVP", sfVp}});
}

int64_t TPOSBODM::AddPos(const data::DataSet& request) {
  data::db::Connection& connection = DM()->dbKiv();
  // The scope is committed only after the new row has been read back.
  data::db::TransactionScope own(connection);

  security::TACTBODM log(DM());
  data::query::TFilter table(&connection, "tPOS");
  table.SetTableName("POS");
  // The log is attached before Post, so the insert passes through the action-log hook.
  security::AttachActionLog(table, log);
  table.Open();
  // The key is taken from the "IdPos" sequence before Append. DAN is today; the other fields come
  // from the request.
  const int64_t idPos = data::ids::NewIdFunctionFor(*DM())("IdPos");
  table.Append();
  table.Set("IDPOS", idPos);
  table.Set("DAN", Clock::Today());
  datapacket::CopyPacketFields(table, request, {"IdPog", "SfPos", "SfVP", "Krt"});
  table.Post();
  table.Close();
  // Re-read on the same connection before Commit; a missing row raises, and Commit is not reached.
  if (!LocatePos(idPos)) throw RadodError(ec::InternalError);
  own.Commit();
  return idPos;
}

std::string TPOSBODM::GetPosOfSecurity(int64_t idPog, int64_t sfVp, const std::string& sfPos) {
  data::query::TDMQuery query(&DM()->dbKiv(), "qPOS");
  query.AddSQL("SELECT * FROM POS ");
  query.AddSQL("WHERE IDPOG = :IDPOG ");
  query.AddSQL("AND SFPOS = :SFPOS ");
  query.AddSQL("AND SFVP = :SFVP ");
  query.AddSQL("ORDER BY IDPOS");
  query.SetParam("IDPOG", idPog).SetParam("SFPOS", sfPos).SetParam("SFVP", sfVp);
  codes::TSIFBODM names(DM());
  data::db::Connection& connection = DM()->dbKiv();
  return ExportWithDerived(query, PosDerivedFields(),
                           [&](const SourceRow& row, std::vector<data::Value>& out) {
                             // Only the kind name and ticker are filled here; this export carries
                             // no valuation.
                             out[0] = names.NameOf("POS", row.Text("SFPOS"));
                             out[1] = Ticker(connection, row["SFVP"]);
                           });
}

std::string TPOSBODM::GetValuedPositions(int64_t idPog, const std::string& sfPos) {
  // Without a position of that kind, the answer is empty before any valuation is read.
  if (!LocatePosOfKind(idPog, sfPos)) return {};
  data::db::Connection& connection = DM()->dbKiv();

  // The valued quantity and day of each ticker (the first holding of a ticker counts).
  std::map<std::string, std::pair<data::Value, data::Value>> valued;
  securities::TVPSHSTBODM valuation(DM());
  const DateTime today = Clock::Today();
  // With no last valuation day, the map stays empty and no row gets valued fields.
  if (const auto lastDay = valuation.GetLastValuationDay(idPog, today)) {
    const data::DataSet holdings = valuation.StoredValuation(idPog, {}, *lastDay);
    for (const data::Row& row : holdings.Rows()) {
      const SourceRow holding(holdings, row);
      // emplace keeps the first holding per ticker; later holdings with the same KRT are ignored.
      valued.emplace(holding.Text("KRT"),
                     std::make_pair(holding["LOT"], data::Value(holding.Text("DAN"))));
    }
  }

  data::query::TDMQuery query(&connection, "qPOS");
  query.AddSQL("SELECT * FROM POS ");
  query.AddSQL("WHERE IDPOG = :IDPOG ");
  query.AddSQL("AND SFPOS = :SFPOS ");
  query.AddSQL("ORDER BY IDPOS");
  query.SetParam("IDPOG", idPog).SetParam("SFPOS", sfPos);
  codes::TSIFBODM names(DM());
  return ExportWithDerived(
      query, PosDerivedFields(), [&](const SourceRow& row, std::vector<data::Value>& out) {
        out[0] = names.NameOf("POS", row.Text("SFPOS"));
        // The ticker is looked up with one query per position row.
        const std::string ticker = Ticker(connection, row["SFVP"]);
        out[1] = ticker;
        // Rows with an empty ticker, or a ticker missing from the valuation, get only the kind
        // name and ticker.
        if (auto found = valued.find(ticker); !ticker.empty() && found != valued.end()) {
          out[2] = found->second.first;
          out[3] = found->second.second;
        }
      });
}

}  // namespace radod::domain::contracts
