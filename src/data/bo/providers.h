// The provider interfaces through which the price-list and fee engine reaches the database:
// identifiers and ratings, queries and message texts, and the data of one trade.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "common/date_time.h"
#include "common/messages.h"

namespace radod::data::query {
class TFQuery;
}

namespace radod::data::bo {

// A client's MiFID rating and its validity as the bank holds them.
struct MifidRating {
  std::string rating;
  DateTime validity;
};

// Operations of other modules that the providers pass calls on to: the identifier
// generator and the core-banking rating lookup.
using NewIdFunction = std::function<int64_t(const std::string& name)>;
using MifidRatingFunction = std::function<MifidRating(const std::string& krtBnk)>;

class TIdProvider {
 public:
  virtual ~TIdProvider() = default;
  // The next identifier for the name.
  virtual int64_t NewId(const std::string& name) = 0;
  // The rating of the bank customer.
  virtual MifidRating GetMifidRating(const std::string& krtBnk) = 0;
};

class TQueryProvider {
 public:
  virtual ~TQueryProvider() = default;
  // A new query bound to the call's connection module; the caller owns it.
  virtual std::unique_ptr<query::TFQuery> NewQuery() = 0;
  // The text of the message with its arguments, for the caller to raise.
  virtual std::string Warning(const Message& code,
                              std::initializer_list<std::string_view> args) = 0;
  // The next identifier for the name.
  virtual int64_t NewId(const std::string& name) = 0;
};

// The data of one trade, in the order of the engine's slots.
class TPslDataProvider {
 public:
  virtual ~TPslDataProvider() = default;
  virtual bool NoTrade() = 0;       // slot 0
  virtual DateTime Dan() = 0;       // slot 1: the day
  virtual int64_t IdPog() = 0;      // slot 2: the deal's contract
  virtual int64_t SfTrg() = 0;      // slot 3: the market
  virtual int64_t SfVp() = 0;       // slot 4: the security
  virtual double Lot() = 0;         // slot 5: the quantity
  virtual double Tcj() = 0;         // slot 6: the price
  virtual double Surcharge1() = 0;  // slot 7: first surcharge per unit
  virtual double Surcharge2() = 0;  // slot 8: second surcharge per unit
  virtual double Rate() = 0;        // slot 9: the exchange rate
  // Slot 10: the one-letter home currency code on the date.
  virtual std::string HomeCurrency(DateTime date) = 0;
  // Slot 11: the rate for use on the date.
  virtual double ConvertRate(DateTime date, double rate) = 0;
  // Slot 12: the rate of one unit of the currency in the currency list on the date.
  virtual double CurrencyRate(const std::string& sfVln, const std::string& sfVlt,
                              DateTime date) = 0;
  // Slot 13: whether the security is listed on the market (any market: 0) on the date, and
  // its market segment there.
  virtual bool MarketSegment(int64_t sfTrg, int64_t sfVp, DateTime date, std::string& segment) = 0;
  // Slot 14: the text of the message with its arguments, for the caller to raise.
  virtual std::string Warning(const Message& code,
                              std::initializer_list<std::string_view> args) = 0;
  virtual bool Flag() = 0;             // slot 15: a stored flag
  virtual int64_t IdPogCompare() = 0;  // slot 16: the contract to compare with
};

}  // namespace radod::data::bo
