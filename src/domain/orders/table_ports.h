// The seams of the order modules done directly on the tables (clients, cash-account orders,
// rates), until the modules that own those tables take them over.
#pragma once

#include "data/pool/tdm.h"
#include "domain/orders/cash_account_port.h"
#include "domain/orders/client_port.h"
#include "domain/orders/currency_port.h"

namespace radod::domain::orders {

class TableClientPort : public ClientPort {
 public:
  explicit TableClientPort(data::pool::TDM& dm) : dm_(dm) {}
  std::optional<std::string> ConsentCode(int64_t sfOsb) override;
  void SaveConsent(int64_t sfOsb, const std::string& sfSgs,
                   std::optional<DateTime> sgsTime) override;
  std::optional<std::string> ClientKind(int64_t sfOsb) override;
  std::string FullName(int64_t sfOsb) override;

 private:
  data::pool::TDM& dm_;
};

class TableCashAccountPort : public CashAccountPort {
 public:
  explicit TableCashAccountPort(data::pool::TDM& dm) : dm_(dm) {}
  std::optional<int64_t> AccountOfCashOrder(int64_t idNetRcn) override;

 private:
  data::pool::TDM& dm_;
};

class TableCurrencyPort : public CurrencyPort {
 public:
  explicit TableCurrencyPort(data::pool::TDM& dm) : dm_(dm) {}
  double ExchangeRate(const std::string& sfVln, const std::string& sfVlt, DateTime day) override;

 private:
  data::pool::TDM& dm_;
};

}  // namespace radod::domain::orders
