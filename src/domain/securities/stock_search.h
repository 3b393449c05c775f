// The securities search of the branch clerk: securities shown to the branches whose ticker,
// name and issuer's name match what was typed, on the markets the package's contract may use
// (or on the fund markets for the fund search).
#pragma once

#include <string>

#include "common/date_time.h"
#include "data/pool/tdm.h"

namespace radod::domain::securities {

struct StockSearch {
  std::string krt;     // ticker prefix
  std::string nzv;     // part of the name
  std::string izdNzv;  // part of the issuer's name
  std::string transaction;
  std::string findWhat;  // "FINDFUNDS": securities priced on fund markets
};

// The market rights of a package ("D"/"N" or empty); ecInternalError when the package id is
// not an integer or names no package.
struct PackageMarketRights {
  std::string pogDmc;
  std::string pogTT;
};
PackageMarketRights ReadPackageMarketRights(data::pool::TDM& dm, const std::string& idNetPaket);

// The packet of found securities (SfVp, Krt, Nzv, IZDAJATELJ) by ticker; empty when none.
// The typed texts are matched literally ("%" and "_" are no wildcards).
std::string FindStocks(data::pool::TDM& dm, const StockSearch& search,
                       const PackageMarketRights& rights, DateTime day);

// The LIKE pattern that matches the text literally, with "!" as the escape character; the
// wildcard "%" is put before and/or after it as asked.
std::string LiteralLikePattern(const std::string& text, bool anyBefore, bool anyAfter);

}  // namespace radod::domain::securities
