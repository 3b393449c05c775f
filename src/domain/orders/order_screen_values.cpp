// The order screen's values beside its sections.
#include "domain/orders/order_screen_values.h"

#include "common/text.h"
#include "data/db/connection.h"
#include "domain/orders/row_values.h"

namespace radod::domain::orders {

// Security 0 returns empty facts without querying. Both joins are outer joins, so a security
// without a code-list entry or fund data still yields a row.
SecurityFacts ReadSecurityFacts(data::pool::TDM& dm, int64_t sfVp) {
  SecurityFacts facts;
  if (sfVp == 0) return facts;
  data::db::Query q(dm.dbKiv(),
                    "SELECT S.SFGLVENT, E.KRT, K.SFVRSSKL, S.CFI FROM SFVP S "
                    "LEFT OUTER JOIN SIF E ON E.SSF = 'ENT' AND E.SIF = S.SFGLVENT "
                    "LEFT OUTER JOIN SFVPSKL K ON K.SFVP = S.SFVP WHERE S.SFVP = :SFVP");
  q.Set("SFVP", sfVp).Open();
  if (!q.Next()) return facts;
  // Columns are read by position in the SELECT order. If the short name is blank, the raw SFGLVENT
  // code is used as the unit.
  const std::string unitName(Trim(TextOf(q.Get(size_t{1}))));
  facts.unit = unitName.empty() ? TextOf(q.Get(size_t{0})) : unitName;
  facts.fundKind = TextOf(q.Get(size_t{2}));
  facts.cfi = std::string(Trim(TextOf(q.Get(size_t{3}))));
  return facts;
}

// Rows come newest day first and, within a day, highest IDTCN first. Only the first row is taken.
std::optional<double> TakeoverPrice(data::pool::TDM& dm, int64_t sfVp, DateTime day) {
  if (sfVp == 0) return std::nullopt;
  data::db::Query q(dm.dbKiv(),
                    "SELECT T.TCJ FROM TCN T JOIN TRG R ON R.SFTRG = T.SFTRG "
                    "WHERE T.SFVP = :SFVP AND R.SFTRZ = 'P' AND T.DAN <= :DAN "
                    "AND T.TCJ IS NOT NULL ORDER BY T.DAN DESC, T.IDTCN DESC");
  q.Set("SFVP", sfVp).Set("DAN", day).Open();
  if (!q.Next()) return std::nullopt;
  return q.Get(size_t{0}).AsFloat();
}

std::string ContractDepositoryClient(data::pool::TDM& dm, int64_t idPog) {
  // Zero or negative contract ids return empty text without querying.
  if (idPog <= 0) return {};
  data::db::Query q(dm.dbKiv(), "SELECT SFOSBPOG FROM POG WHERE IDPOG = :IDPOG");
  q.Set("IDPOG", idPog).Open();
  return q.Next() ? TextOf(q.Get(size_t{0})) : std::string();
}

std::string CombinedCategoryFlag(data::pool::TDM& dm, int64_t sfOsb, int64_t idPog,
                                 const std::string& cfi, DateTime day) {
  // Client 0 gives "N" without querying.
  if (sfOsb == 0) return "N";
  // The client's categories in force that name a contract or an instrument class, in one read.
  data::db::Query q(dm.dbKiv(),
                    "SELECT IDPOG, SFCFI FROM KATOSB WHERE SFOSB = :SFOSB AND DANOD <= :DAN "
                    "AND (DANDO >= :DAN OR DANDO IS NULL) AND SFPRO IS NOT NULL "
                    "AND SFPRI IS NOT NULL AND (IDPOG IS NOT NULL OR SFCFI IS NOT NULL)");
  q.Set("SFOSB", sfOsb).Set("DAN", day).Open();
  while (q.Next()) {
    const int64_t contract = IntOf(q.Get(size_t{0}));
    const std::string prefix(Trim(TextOf(q.Get(size_t{1}))));
    // rfind(prefix, 0) == 0 is a prefix test: a CFI of "ESVUFR" matches the prefix "ES". A blank
    // prefix or blank CFI never matches.
    const bool classMatches = !prefix.empty() && !cfi.empty() && cfi.rfind(prefix, 0) == 0;
    // A contract row counts only for this contract, with no prefix or a matching prefix. Contract
    // 5 with prefix "D" fails for CFI "ES". A row without a contract counts when its prefix
    // matches.
    if (contract != 0 ? contract == idPog && (prefix.empty() || classMatches) : classMatches)
      return "D";
  }
  return "N";
}

}  // namespace radod::domain::orders
