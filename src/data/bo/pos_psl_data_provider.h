// TPosPslDataProvider: the data of one trade for the fee engine, set by one initialisation
// call, with the rate and market-segment lookups run on a query the caller lends.
#pragma once

#include "data/bo/providers.h"

namespace radod::data::bo {

// The stored values of a trade.
struct PslTradeData {
  DateTime dan;
  int64_t idPog = 0;
  int64_t sfTrg = 0;
  int64_t sfVp = 0;
  double lot = 0;
  double tcj = 0;
  double surcharge1 = 0;
  double surcharge2 = 0;
  double rate = 0;
  bool flag = false;
  int64_t idPogCompare = 0;
};

class TPosPslDataProvider : public TPslDataProvider {
 public:
  TPosPslDataProvider() = default;
  // Sets every stored value and the query for the lookups of slots 12 and 13 (not owned; it
  // must outlive the provider's use).
  void Init(const PslTradeData& data, query::TFQuery* lent);

  bool NoTrade() override { return false; }
  DateTime Dan() override { return data_.dan; }
  int64_t IdPog() override { return data_.idPog; }
  int64_t SfTrg() override { return data_.sfTrg; }
  int64_t SfVp() override { return data_.sfVp; }
  double Lot() override { return data_.lot; }
  double Tcj() override { return data_.tcj; }
  double Surcharge1() override { return data_.surcharge1; }
  double Surcharge2() override { return data_.surcharge2; }
  double Rate() override { return data_.rate; }
  // The code in force from the euro changeover on for dates on or after it, else "S".
  std::string HomeCurrency(DateTime date) override;
  // 1 ÷ rate for a rate other than 0 on or after 1.1.2007; otherwise the rate.
  double ConvertRate(DateTime date, double rate) override;
  double CurrencyRate(const std::string& sfVln, const std::string& sfVlt, DateTime date) override;
  bool MarketSegment(int64_t sfTrg, int64_t sfVp, DateTime date, std::string& segment) override;
  std::string Warning(const Message& code, std::initializer_list<std::string_view> args) override;
  bool Flag() override { return data_.flag; }
  int64_t IdPogCompare() override { return data_.idPogCompare; }

 private:
  query::TFQuery& LentQuery() const;

  PslTradeData data_;
  query::TFQuery* query_ = nullptr;
};

}  // namespace radod::data::bo
