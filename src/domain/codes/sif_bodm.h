// TSIFBODM, the code lists of table SIF: locating a code, the lists as data packets, the
// order-condition lists of the order screen, venues, activities, countries, and the names of
// codes for the derived fields of other modules (one read per list and module).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "data/bo/tbodm.h"
#include "data/query/uni_query.h"
#include "datapacket/packet_builder.h"

namespace radod::domain::codes {

// One code of a list as the derived fields of other modules show it.
struct CodeEntry {
  std::string krt;  // short name
  std::string nzv;  // name
  std::string akt;  // "D" when active
};

class TSIFBODM : public data::bo::TBODM {
 public:
  // Bound to the call's connection module (which must outlive the module).
  explicit TSIFBODM(data::pool::TDM* dm);

  // True when the list holds the code; that row is then the current row of Located().
  bool LocateCode(std::string_view list, std::string_view code);
  const data::query::TDMQuery& Located() const { return qLocate_; }

  // The rows of a list as a packet (the empty text when none match). allowedCodes: each
  // character is one code (empty: all codes). withoutR drops code "R" of the consent list
  // "SGS"; the list "OSBNAM" never offers code "B". sortColumns: comma-separated columns of
  // SIF, each optionally followed by ASC or DESC (empty: by code); anything else is refused.
  std::string GetCodeList(std::string_view list, std::string_view allowedCodes, bool withoutR,
                          bool activeOnly, std::string_view sortColumns = {});

  // Allowed pairs of price and fill conditions with both names.
  std::string GetPriceFillPairs();
  // Allowed combinations of price, validity and fill condition with their trading venue.
  std::string GetConditionVenues();
  // Active trading venues, venue "MT" first, then by name.
  std::string GetTradingVenues();
  // Activities of legal ("P") or natural ("F") persons, by name.
  std::string GetActivities(std::string_view pravnaFizicna);
  // Active countries by name.
  std::string GetCountries();

  // The order-condition sections of the buy and sell screen, in their order: "NRCTCJ",
  // "NRCTRM", "NRCPGJ", "NRCPIR", "SIFTCJPGJ", "SIFPGJIZV", "TRADING_RES". withDiscretion
  // adds the price condition "p" (the caller holds the right to place such orders).
  void AddOrderConditionSections(datapacket::MultiPartResponse& response, bool withDiscretion);

  // The code's entry of a list, null when the list has no such code. Each list is read once
  // per module and kept for its life.
  const CodeEntry* Lookup(std::string_view list, std::string_view code);
  // The code's name (NZV), empty when the list has no such code.
  std::string NameOf(std::string_view list, std::string_view code);
  // The name of a trading venue of TRADING_RES, empty when there is none; the venues are read
  // once per module.
  std::string VenueName(std::string_view sfTrx);

 private:
  std::string Export(data::query::TDMQuery& query);

  data::query::TDMQuery qLocate_;
  data::query::TDMQuery qCodeList_;
  data::query::TDMQuery qLookup_;
  std::map<std::string, std::map<std::string, CodeEntry, std::less<>>, std::less<>> lists_;
  std::optional<std::map<std::string, std::string, std::less<>>> venues_;
};

}  // namespace radod::domain::codes
