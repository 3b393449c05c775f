// TSFVPBODM, the securities (table SFVP) with their derived fields, and the lists the order
// screens and the searches draw from them: tradable, priced and held securities, the markets
// of a security, its price steps, default market and executing partner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "data/bo/tbodm.h"
#include "data/dataset/data_set.h"

namespace radod::domain::securities {

// A list of securities: the packet (empty without rows), the first row's SfVp (0 without
// rows) and the number of rows.
struct SecurityList {
  std::string packet;
  int64_t firstSfVp = 0;
  int64_t count = 0;
};

// The markets of a security: the packet and the chosen market (0 when none is chosen).
struct SecurityMarkets {
  std::string packet;
  int64_t sfTrg = 0;
  int64_t count = 0;
};

// The market and price unit of the security's active listing; market 0 when there is none.
struct ActiveMarket {
  int64_t sfTrg = 0;
  std::string sfGlvEnt;
};

class TSFVPBODM : public data::bo::TBODM {
 public:
  using data::bo::TBODM::TBODM;

  bool LocateSfVp(int64_t sfVp);
  // The packet of the one security with every derived field; empty when it is unknown.
  std::string GetSfVp(int64_t sfVp);
  // The security's row with every derived field (no row when it is unknown).
  data::DataSet SfVpRow(int64_t sfVp);

  // Securities listed on a market today (SfVp, Krt, Nzv), narrowed by the market (0 = any),
  // the contract's market rights, or the rights given; fund markets left out when asked.
  // sortColumns: empty (by ticker) or a comma-separated list of KRT, NZV, SFVP (optionally with
  // "V." and ASC/DESC); anything else fails with ecInvalidSortColumns.
  SecurityList GetTradableList(int64_t sfTrg, const std::string& pogDmc, bool excludeFundMarkets,
                               const std::string& sortColumns, int64_t idPog,
                               const std::string& pogTT, DateTime day);
  // Securities priced on markets of the type (all columns and derived fields); with fundOpen
  // only funds that accept purchases.
  SecurityList GetPricedList(const std::string& sfTrz, bool fundOpen,
                             const std::string& sortColumns, DateTime day);
  // Securities the package's contract holds and those of its entered accession statements.
  SecurityList GetHeldList(int64_t idNetPaket, bool fundOpen, DateTime day);

  // The security's listings valid on the day (latest first); the chosen market is the first
  // row's when takeFirst is set or there is exactly one row.
  SecurityMarkets GetMarkets(int64_t sfVp, bool takeFirst, DateTime day);
  std::string GetAllMarkets();
  bool IsDomesticMarket(int64_t sfTrg);
  // The security's own executing partner on the market, else the market's default; 0 when
  // neither is set.
  int64_t GetDefaultPartner(int64_t sfVp, int64_t sfTrg);
  ActiveMarket GetActiveMarket(int64_t sfVp, DateTime day);
  // True when the security has active listings and every one is on a market of type "3".
  bool OnlyTypeThreeMarkets(int64_t sfVp, DateTime day);
  // The price-step table when the security's active market is 8; empty otherwise.
  std::string GetPriceSteps(int64_t sfVp, DateTime day);
  // SfVp of the ticker; 0 when the ticker is empty or unknown.
  int64_t FindByTicker(const std::string& krt);
  // Securities listed on the day and shown to the branches, of the tickers given (all when the
  // list is empty), by ticker.
  std::string GetListByTickers(const std::vector<std::string>& tickers, DateTime day);
  // The minimum trading volume of a debt security (0 when none is published), 1 for any other
  // security. A zero day means today.
  double GetGlavnicaFix(int64_t sfVp, DateTime day);

 private:
  data::DataSet WithSecurityFields(const data::DataSet& rows, DateTime day);
};

// The ORDER BY text of allowed sort columns (KRT, NZV, SFVP, optionally with the prefix "V."
// and ASC or DESC), completed by V.SfVp so that the order is total; the default orders by
// ticker. Other columns fail with ecInvalidSortColumns.
std::string SecurityOrderBy(const std::string& sortColumns);

}  // namespace radod::domain::securities
