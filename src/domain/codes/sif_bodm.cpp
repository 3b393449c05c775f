// Code lists of table SIF and the order-condition tables. Every value of a request is bound;
// sort columns are checked against the columns of SIF.
#include "domain/codes/sif_bodm.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/errors.h"
#include "common/text.h"
#include "data/db/connection.h"

namespace radod::domain::codes {
namespace {

// The member queries are built in the initialiser list before the body runs, so a null module is
// turned into a null connection here instead of being dereferenced.
data::db::Connection* ConnectionOf(data::pool::TDM* dm) { return dm ? &dm->dbKiv() : nullptr; }

// The words of a text separated by blanks.
std::vector<std::string> Words(std::string_view text) {
  // Splits on blanks and tabs only, and runs of them count as one. For example "  NZV \t DESC "
  // gives {"NZV", "DESC"}, and an empty or blank text gives no words.
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// "NZV, SIF DESC" -> the same text when every column is one of SIF and every direction is
// ASC or DESC; refused otherwise.
std::string CheckedSortColumns(std::string_view sortColumns) {
  // The only column names that may reach ORDER BY.
  static constexpr std::array<std::string_view, 6> kColumns{"SSF", "SIF", "KRT",
                                                            "NZV", "AKT", "INTKEY"};
  std::string result;
  bool any = false;
  // Each comma-separated piece is one sort item. The loop ends after the piece that has no comma
  // behind it.
  for (std::string_view rest = sortColumns;;) {
    const size_t comma = rest.find(',');
    const std::vector<std::string> words = Words(rest.substr(0, comma));
    // A piece must hold one or two words. An empty piece, as in "NZV,,SIF" or a trailing comma, is
    // refused.
    bool valid = !words.empty() && words.size() <= 2;
    if (valid) {
      // Matching is done after upper-casing, so "nzv" is accepted and written out as "NZV".
      const std::string column = ToUpperAscii(words[0]);
      valid = std::find(kColumns.begin(), kColumns.end(), column) != kColumns.end();
      if (valid && words.size() == 2) {
        const std::string direction = ToUpperAscii(words[1]);
        valid = direction == "ASC" || direction == "DESC";
        // The result is rebuilt from the checked words, never copied from the caller's text. For
        // example "nzv desc ,sif" becomes "NZV DESC, SIF".
        if (valid) result += (any ? ", " : "") + column + " " + direction;
      } else if (valid) {
        result += (any ? ", " : "") + column;
      }
    }
    // The error names the whole original sort text, not just the failing piece.
    if (!valid) throw RadodError(ec::InvalidSortColumns, {sortColumns});
    any = true;
    if (comma == std::string_view::npos) break;
    // Skips the piece and its comma; an empty remainder then fails as an empty piece.
    rest.remove_prefix(comma + 1);
  }
  return result;
}

}  // namespace

// The locate and lookup statements are fixed and set once here. qCodeList_ gets its statement on
// each GetCodeList call because its conditions and order vary.
TSIFBODM::TSIFBODM(data::pool::TDM* dm)
    : TBODM(dm),
      qLocate_(ConnectionOf(dm), "qLocate"),
      qCodeList_(ConnectionOf(dm), "qCodeList"),
      qLookup_(ConnectionOf(dm), "qLookup") {
  qLocate_.SetSQL("SELECT * FROM SIF WHERE SSF = :SSF AND SIF = :SIF");
  qLookup_.SetSQL("SELECT SIF, KRT, NZV, AKT FROM SIF WHERE SSF = :SSF");
  RegisterDataSet(qLocate_);
  RegisterDataSet(qCodeList_);
  RegisterDataSet(qLookup_);
}

bool TSIFBODM::LocateCode(std::string_view list, std::string_view code) {
  // Closing first lets the new parameters take effect when the query is opened again.
  qLocate_.Close();
  qLocate_.SetParam("SSF", std::string(list));
  qLocate_.SetParam("SIF", std::string(code));
  qLocate_.Open();
  return !qLocate_.IsEmpty();
}

std::string TSIFBODM::Export(data::query::TDMQuery& query) {
  return data::bo::ExportByConvention(query, dspExport(), cdsExport(), true);
}

std::string TSIFBODM::GetCodeList(std::string_view list, std::string_view allowedCodes,
                                  bool withoutR, bool activeOnly, std::string_view sortColumns) {
  // An empty sort text orders by SIF. Any other text is checked before the query is touched, so a
  // refused sort leaves qCodeList_ as it was.
  const std::string order =
      sortColumns.empty() ? std::string("SIF") : CheckedSortColumns(sortColumns);
  std::string condition;
  if (!allowedCodes.empty()) {
    // One placeholder per character of allowedCodes. For example "TLO" gives "AND SIF IN
    // (:C0,:C1,:C2)", and each character is bound below as a one-character string.
    condition += "AND SIF IN (";
    for (size_t i = 0; i < allowedCodes.size(); ++i)
      condition += (i ? ",:C" : ":C") + std::to_string(i);
    condition += ")";
  }
  if (activeOnly) condition += "AND AKT ='D' ";
  // withoutR has an effect only for list "SGS".
  if (list == "SGS" && withoutR) condition += " AND SIF<>'R' ";
  // "OSBNAM" drops code "B" whatever the other arguments say.
  if (list == "OSBNAM") condition += " AND SIF <> 'B' ";
  qCodeList_.Close();
  // The statement is rebuilt from scratch, so conditions of an earlier call never carry over.
  qCodeList_.SetSQL("SELECT * FROM SIF");
  qCodeList_.AddSQL("WHERE SSF = :SSF");
  qCodeList_.AddSQL(condition);
  qCodeList_.AddSQL("ORDER BY " + order);
  qCodeList_.SetParam("SSF", std::string(list));
  for (size_t i = 0; i < allowedCodes.size(); ++i)
    qCodeList_.SetParam("C" + std::to_string(i), std::string(1, allowedCodes[i]));
  return Export(qCodeList_);
}

std::string TSIFBODM::GetPriceFillPairs() {
  data::query::TDMQuery query(ConnectionOf(DM()), "qPriceFillPairs");
  // Inner joins to SIF give each pair both names. A pair whose price code is missing from NRCTCJ,
  // or whose fill code is missing from NRCPGJ, is left out.
  query.SetSQL(
      " SELECT S.*, S1.NZV as NZV_TCJ, S2.NZV as NZV_PGJ from SIFTCJPGJ S, SIF S1, SIF S2 "
      " WHERE S.SFTCJ=S1.SIF AND S1.SSF='NRCTCJ' "
      " AND S.SFPGJ=S2.SIF AND S2.SSF='NRCPGJ' "
      " ORDER BY S.SFTCJ, S.SFPGJ ");
  return Export(query);
}

std::string TSIFBODM::GetConditionVenues() {
  data::query::TDMQuery query(ConnectionOf(DM()), "qConditionVenues");
  // The outer join keeps combinations without a matching venue, with null venue columns.
  query.SetSQL(
      " SELECT S.NRCTCJ, S.NRCTRM, S.NRCPGJ, TR.SFTRX, TR.NZV, TR.AKT "
      " from SIFPGJIZV S LEFT OUTER JOIN TRADING_RES TR ON S.SFTRX=TR.SFTRX "
      " ORDER BY S.NRCTCJ, S.NRCTRM, S.NRCPGJ, TR.SFTRX ");
  return Export(query);
}

std::string TSIFBODM::GetTradingVenues() {
  // Tip is 0 for venue "MT" and 1 for the rest, so "MT" sorts first whatever its name.
  data::query::TDMQuery query(ConnectionOf(DM()), "qTradingVenues");
  // The venue code breaks ties between equal names so that the order is always the same.
  query.SetSQL(
      " SELECT T.*, (CASE WHEN SFTRX='MT' THEN 0 ELSE 1 END) as Tip from TRADING_RES T"
      " WHERE T.AKT='D' "
      " ORDER BY Tip, T.NZV, T.SFTRX ");
  return Export(query);
}

std::string TSIFBODM::GetActivities(std::string_view pravnaFizicna) {
  data::query::TDMQuery query(ConnectionOf(DM()), "qActivities");
  query.SetSQL(
      "SELECT SfDejavnostId AS Sif, Nzv FROM SFDEJAVNOST WHERE PravnaFizicna = :PravnaFizicna "
      "ORDER BY Nzv");
  query.SetParam("PravnaFizicna", std::string(pravnaFizicna));
  return Export(query);
}

std::string TSIFBODM::GetCountries() {
  data::query::TDMQuery query(ConnectionOf(DM()), "qCountries");
  query.SetSQL("SELECT SfDrz, Nzv FROM DRZ WHERE Akt = 'D' ORDER BY Nzv");
  return Export(query);
}

void TSIFBODM::AddOrderConditionSections(datapacket::MultiPartResponse& response,
                                         bool withDiscretion) {
  // Each character of the allowed codes is one code; discretion adds "p". Only this section is
  // limited to active codes, while the next three include inactive ones.
  response.Add("NRCTCJ", GetCodeList("NRCTCJ", withDiscretion ? "TLOIp" : "TLOI", false, true));
  response.Add("NRCTRM", GetCodeList("NRCTRM", "DTO", false, false));
  response.Add("NRCPGJ", GetCodeList("NRCPGJ", "FCI", false, false));
  // Section "NRCPIR" comes from list "PIR" and is not limited to any codes.
  response.Add("NRCPIR", GetCodeList("PIR", "", false, false));
  response.Add("SIFTCJPGJ", GetPriceFillPairs());
  response.Add("SIFPGJIZV", GetConditionVenues());
  response.Add("TRADING_RES", GetTradingVenues());
}

// The first lookup in a list reads all of it into lists_, and every later lookup in that list uses
// the map. A list with no rows is kept as an empty map and not read again. The returned pointer
// stays valid while the module lives, because map nodes do not move.
const CodeEntry* TSIFBODM::Lookup(std::string_view list, std::string_view code) {
  auto listIt = lists_.find(list);
  if (listIt == lists_.end()) {
    std::map<std::string, CodeEntry, std::less<>> codes;
    qLookup_.Close();
    qLookup_.SetParam("SSF", std::string(list));
    qLookup_.Open();
    for (qLookup_.First(); !qLookup_.Eof(); qLookup_.Next()) {
      // Null columns become empty strings.
      const auto text = [this](const char* name) {
        const data::Value& value = qLookup_.Get(name);
        return value.IsNull() ? std::string() : value.AsString();
      };
      // emplace keeps the first row when a code appears twice.
      codes.emplace(text("SIF"), CodeEntry{text("KRT"), text("NZV"), text("AKT")});
    }
    // Closing after the read lets the next uncached list bind its own SSF.
    qLookup_.Close();
    listIt = lists_.emplace(std::string(list), std::move(codes)).first;
  }
  const auto codeIt = listIt->second.find(code);
  return codeIt == listIt->second.end() ? nullptr : &codeIt->second;
}

std::string TSIFBODM::NameOf(std::string_view list, std::string_view code) {
  const CodeEntry* entry = Lookup(list, code);
  return entry ? entry->nzv : std::string();
}

// Works like Lookup with a single list: all venues are read on the first call, and later calls use
// only venues_.
std::string TSIFBODM::VenueName(std::string_view sfTrx) {
  if (!venues_) {
    venues_.emplace();
    data::db::Query q(DM()->dbKiv(), "SELECT SFTRX, NZV FROM TRADING_RES");
    q.Open();
    while (q.Next()) {
      const data::Value& name = q.Get(size_t{1});
      // A null name is stored as empty, and the first row wins for a duplicate venue code.
      venues_->emplace(q.Get(size_t{0}).AsString(), name.IsNull() ? "" : name.AsString());
    }
  }
  const auto it = venues_->find(sfTrx);
  return it == venues_->end() ? std::string() : it->second;
}

}  // namespace radod::domain::codes
