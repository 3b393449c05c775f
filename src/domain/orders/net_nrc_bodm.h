// TNETNRCBODM, the orders of the packages (NETNRC): reading, the order save with its checks
// in their order, deletion, new rows, internal numbers, currency decimals and free quantity.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/bo/tbodm.h"
#include "data/query/filter_table.h"
#include "data/query/uni_query.h"
#include "domain/orders/cash_account_port.h"
#include "domain/orders/client_port.h"
#include "domain/orders/currency_port.h"
#include "security/actionlog/act_bodm.h"

namespace radod::domain::orders {

struct FreeQuantityResult {
  double quantity = 0;
  std::string message;  // the shortage message filled with the quantity and the day
};

class TNETNRCBODM : public data::bo::TBODM {
 public:
  // Bound to the call's connection module; the seams default to their table versions.
  explicit TNETNRCBODM(data::pool::TDM* dm);
  ~TNETNRCBODM() override;

  void SetClientPort(std::unique_ptr<ClientPort> port) { clients_ = std::move(port); }
  void SetCashAccountPort(std::unique_ptr<CashAccountPort> port) {
    cashAccounts_ = std::move(port);
  }
  void SetCurrencyPort(std::unique_ptr<CurrencyPort> port) { currencies_ = std::move(port); }

  // Positions the order table on the order; false when it does not exist.
  bool LocateOrder(int64_t idNetNrc);
  // Positions on the first order of the transaction in the package.
  bool LocateOrderOfType(int64_t idNetPaket, const std::string& transakcija);
  // All columns of one order with the calculated ones; empty when it does not exist.
  std::string GetOrder(int64_t idNetNrc);
  // Opens the query on all columns of one order; false when it does not exist.
  bool ReadOrder(data::query::TDMQuery& query, int64_t idNetNrc);
  // The order rows of the data set with the calculated columns as a packet (empty without
  // rows); the data set is left on its first row.
  std::string OrderPacket(data::DataSet& rows);
  // The package's orders in the statuses of the list (SQL text such as 'V','P'), in the given
  // order ("IdNetPaket, Vneseno" when empty); empty for package 0, an empty list or no rows.
  // A malformed list raises ecInvalidStatusList, an unknown order ecInvalidOrderBy.
  std::string GetPackageOrders(int64_t idNetPaket, const std::string& statusList,
                               const std::string& orderBy = {});
  int64_t CountPackageOrders(int64_t idNetPaket);
  // The order save: nothing for an empty request; otherwise the saved order's id.
  std::optional<int64_t> SaveOrder(const data::DataSet& request);
  // Deletes the order when it exists (audit "-").
  void DeleteOrderRow(int64_t idNetNrc);
  // A new order of the transaction in the package, status "0"; its id.
  int64_t NewOrder(int64_t idNetPaket, const std::string& transakcija);
  // Fills StNrcInt of the order being edited (buy and sell only, when the branch has a code).
  void AssignInternalNumber();
  int CurrencyDecimals(int64_t sfVp);
  FreeQuantityResult FreeQuantity(int64_t idPog, int64_t sfVp, DateTime day, int64_t sfTrg);

  data::query::TFilter& tNETNRC() { return tNETNRC_; }
  const data::Value& FieldValue(std::string_view field) const { return tNETNRC_.Get(field); }

 private:
  void OpenTable();
  void RunChecks(const data::DataSet& request, const std::string& transakcija);
  void CheckPriceStep(int64_t sfVp, double price, DateTime day);
  void ComputeFundCommission(const std::string& sfVln);
  int64_t PackageContract(int64_t idNetPaket, bool& known);
  bool ContractHasFundPosition(int64_t idNetPaket, int64_t sfVp, std::string* krt);
  std::string BranchCode();
  data::DataSet CalculatedCopy(data::DataSet& rows);

  data::query::TFilter tNETNRC_;
  security::TACTBODM log_;
  std::unique_ptr<ClientPort> clients_;
  std::unique_ptr<CashAccountPort> cashAccounts_;
  std::unique_ptr<CurrencyPort> currencies_;
};

}  // namespace radod::domain::orders
