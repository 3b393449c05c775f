// The data a registration fee is computed from: the right (register or pending), its kind, the
// quantity band of a kind, the right's security lines, and the holdings prices and value of
// the contract. TPravicaStoDataAccess is the calculator's view; TPravicaStoPoslDA reads it
// through the queries of TPravicaStoDABODM on the caller's connection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "data/bo/tbodm.h"
#include "data/query/uni_query.h"

namespace radod::domain::rights::fees {

class TPravicaStoDataAccess {
 public:
  virtual ~TPravicaStoDataAccess() = default;

  virtual void LoadRight(int64_t idPt, bool fromPending) = 0;
  virtual void LoadKind(int64_t sfPt) = 0;
  virtual void LoadPriceBand(int64_t sfPt, double lot) = 0;
  // The lines of the right, or the one line when idPtVp is not 0.
  virtual void OpenRightSecurities(int64_t idPt, int64_t idPtVp, bool fromPending) = 0;
  virtual data::DataSet& Right() = 0;
  virtual data::DataSet& Kind() = 0;
  virtual data::DataSet& PriceBand() = 0;
  virtual data::DataSet& RightSecurities() = 0;

  // LoadRight; fails with "<class>: PT record not loaded. IdPt = <id>" without the row.
  void RequireRight(int64_t idPt, bool fromPending);
  // LoadKind; fails with "<class>: SFPT record not loaded. SfPt = <kind>" without the row.
  void RequireKind(int64_t sfPt);

  // The price of the security in the contract's holdings of today, rounded to 2 decimals (0
  // when the contract does not hold it); the date is not used.
  virtual double SecurityPrice(int64_t idPog, int64_t sfVp, DateTime day) = 0;
  // The value of the contract's holdings of today in the home currency, rounded to 2 decimals.
  virtual double HoldingsValue(int64_t idPog, DateTime day) = 0;

 protected:
  virtual std::string ClassName() const = 0;
};

// The queries of the fee data on a connection module.
class TPravicaStoDABODM : public data::bo::TBODM {
 public:
  explicit TPravicaStoDABODM(data::pool::TDM* dm);

  data::query::TDMQuery qRight{nullptr, "qPT"};
  data::query::TDMQuery qKind{nullptr, "qSFPT"};
  data::query::TDMQuery qPriceBand{nullptr, "qSFPTCEN"};
  data::query::TDMQuery qRightSecurities{nullptr, "qPTVP"};
};

class TPravicaStoPoslDA : public TPravicaStoDataAccess {
 public:
  explicit TPravicaStoPoslDA(data::pool::TDM& dm);

  void LoadRight(int64_t idPt, bool fromPending) override;
  void LoadKind(int64_t sfPt) override;
  void LoadPriceBand(int64_t sfPt, double lot) override;
  void OpenRightSecurities(int64_t idPt, int64_t idPtVp, bool fromPending) override;
  data::DataSet& Right() override { return module_.qRight; }
  data::DataSet& Kind() override { return module_.qKind; }
  data::DataSet& PriceBand() override { return module_.qPriceBand; }
  data::DataSet& RightSecurities() override { return module_.qRightSecurities; }
  double SecurityPrice(int64_t idPog, int64_t sfVp, DateTime day) override;
  double HoldingsValue(int64_t idPog, DateTime day) override;

 protected:
  std::string ClassName() const override { return "TPravicaStoPoslDA"; }

 private:
  struct Holding {
    int64_t sfVp = 0;
    double price = 0;
    double homeAmount = 0;
  };
  // The contract's holdings of instrument kinds "P" and "G" of today, in listing order.
  std::vector<Holding> TodaysHoldings(int64_t idPog);

  data::pool::TDM& dm_;
  TPravicaStoDABODM module_;
};

}  // namespace radod::domain::rights::fees
