// The securities search: the listing search by the contract's market rights and the fund
// search, with the typed texts bound as literal patterns.
#include "domain/securities/stock_search.h"

#include <charconv>

#include "common/errors.h"
#include "data/query/uni_query.h"
#include "domain/securities/derived_rows.h"

namespace radod::domain::securities {
namespace {

// The statement's lines, given to the query at once (each line added to a query would parse
// the whole text again).
struct SqlLines {
  std::string text;
  void AddSQL(std::string_view line) {
    if (!text.empty()) text += '\n';
    text += line;
  }
};

void AddNameFilters(SqlLines& query, const StockSearch& search) {
  // The ticker prefix as a range of the ticker index: texts compare bytewise, so the tickers
  // that begin with the prefix are those from it up to the prefix followed by the highest
  // character (the same rows as a LIKE on the prefix, which no index would serve here).
  if (!search.krt.empty()) query.AddSQL(" AND   V.KRT >= :KRTFROM AND V.KRT < :KRTTO");
  if (!search.nzv.empty()) query.AddSQL(" AND  V.NZV like (:NZV) ESCAPE '!'");
  if (!search.izdNzv.empty()) query.AddSQL(" AND  O.NZV like (:IZDNZV) ESCAPE '!'");
}

void BindNameFilters(data::query::TDMQuery& query, const StockSearch& search) {
  if (!search.krt.empty()) {
    query.SetParam("KRTFROM", search.krt);
    query.SetParam("KRTTO", search.krt + "\xF4\x8F\xBF\xBF");
  }
  if (!search.nzv.empty()) query.SetParam("NZV", LiteralLikePattern(search.nzv, true, true));
  if (!search.izdNzv.empty())
    query.SetParam("IZDNZV", LiteralLikePattern(search.izdNzv, true, true));
}

}  // namespace

std::string LiteralLikePattern(const std::string& text, bool anyBefore, bool anyAfter) {
  std::string pattern = anyBefore ? "%" : "";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '!') pattern += '!';
    pattern += c;
  }
  if (anyAfter) pattern += '%';
  return pattern;
}

PackageMarketRights ReadPackageMarketRights(data::pool::TDM& dm, const std::string& idNetPaket) {
  int64_t id = 0;
  const char* end = idNetPaket.data() + idNetPaket.size();
  const auto [ptr, error] = std::from_chars(idNetPaket.data(), end, id);
  if (idNetPaket.empty() || error != std::errc() || ptr != end) throw RadodError(ec::InternalError);
  data::db::Query q(dm.dbKiv(),
                    "SELECT POGDMC, POGTT FROM NETPAKET WHERE IDNETPAKET = :IDNETPAKET");
  q.Set("IDNETPAKET", id);
  q.Open();
  if (!q.Next()) throw RadodError(ec::InternalError);
  return {q.Get(size_t{0}).AsString(), q.Get(size_t{1}).AsString()};
}

std::string FindStocks(data::pool::TDM& dm, const StockSearch& search,
                       const PackageMarketRights& rights, DateTime day) {
  SqlLines query;
  std::string sfTrz;
  if (search.findWhat == "FINDFUNDS") {
    sfTrz = "S";
    query.AddSQL("SELECT DISTINCT V.SfVp, V.Krt, V.Nzv, O.NZV as IZDAJATELJ");
    query.AddSQL("FROM TRG R, TCN T, SFVP V,OSB O");
    query.AddSQL("WHERE R.SfTrg = T.SfTrg");
    query.AddSQL("AND T.SFVP = V.SFVP");
    query.AddSQL("AND R.SfTrz = :SFTRZ");
    query.AddSQL("AND T.Dan <= :DAN");
    query.AddSQL("AND O.SFOSB = V.SFOSBIZD");
    AddNameFilters(query, search);
    query.AddSQL("AND ( V.ZPDVP >= :DAN OR V.ZPDVP IS NULL )");
    query.AddSQL("AND V.NetPrikaz = 'D'");
  } else {
    query.AddSQL("SELECT DISTINCT V.SfVp, V.Krt, V.Nzv, O.NZV as IZDAJATELJ");
    query.AddSQL("FROM KTC K, SFVP V, TRG T, OSB O");
    query.AddSQL("WHERE K.SFVP = V.SFVP");
    query.AddSQL("AND K.SfTrg = T.SfTrg");
    query.AddSQL("AND O.SFOSB = V.SFOSBIZD");
    AddNameFilters(query, search);
    const std::string& t = search.transaction;
    if (t == "T") {
      sfTrz = "P";
    } else if (t == "S" || t == "s" || t == "I" || t == "X") {
      sfTrz = "S";
    }
    if (!sfTrz.empty()) {
      query.AddSQL("AND T.SfTrz = :SFTRZ");
    } else {
      const bool dmc = rights.pogDmc == "D";
      const bool tt = rights.pogTT == "D";
      const bool noDmc = rights.pogDmc.empty() || rights.pogDmc == "N";
      const bool noTT = rights.pogTT.empty() || rights.pogTT == "N";
      if (dmc && noTT) {
        query.AddSQL("AND T.SfDrzTrg = 'S'");
      } else if (noDmc && tt) {
        query.AddSQL("AND T.SfDrzTrg <> 'S'");
      }
      query.AddSQL("AND T.SfTrz <> 'S' ");
    }
    query.AddSQL("AND K.Dan <= :DAN");
    query.AddSQL("AND ( K.DanPrk >= :DAN OR K.DanPrk IS NULL )");
    query.AddSQL("AND ( V.ZPDVP >= :DAN OR V.ZPDVP IS NULL )");
    query.AddSQL("AND V.NetPrikaz = 'D'");
  }
  // The security id completes the order, so that equal tickers keep a stable order.
  query.AddSQL("ORDER BY V.KRT, V.SfVp");
  data::query::TDMQuery stocks(&dm.dbKiv(), "qStocks");
  stocks.SetSQL(query.text);
  BindNameFilters(stocks, search);
  if (!sfTrz.empty()) stocks.SetParam("SFTRZ", sfTrz);
  stocks.SetParam("DAN", day);
  return ExportWithDerived(stocks, {}, {});
}

}  // namespace radod::domain::securities
