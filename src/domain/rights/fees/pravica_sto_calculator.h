// TPravicaStoCalculator: the registration fee of a right by the method of its kind (a fixed
// amount, a percentage of a value, a price by quantity band per line, a percentage of the
// market value per line), with the kind's surcharge, minimum and maximum.
#pragma once

#include <cstdint>
#include <functional>

#include "common/date_time.h"
#include "domain/rights/fees/exact_amount.h"
#include "domain/rights/fees/pravica_sto_data_access.h"

namespace radod::domain::rights::fees {

class TPravicaStoCalculator {
 public:
  // Receives the right id, the security line id (0 for a fee of the whole right) and the fee.
  using FeeHandler = std::function<void(int64_t idPt, int64_t idPtVp, const ExactAmount& fee)>;

  // Fails with "TPravicaStoCalculator: Invalid parameter value, APravicaStoDataAccess not
  // assigned." without a data access.
  explicit TPravicaStoCalculator(TPravicaStoDataAccess* dataAccess);

  void SetOnFee(FeeHandler handler) { onFee_ = std::move(handler); }

  // The fee of the register right: once for methods "F" and "P", once per line for "L", "R".
  void CalculateRight(int64_t idPt, DateTime day);
  // The fee of one line of the register right for the quantity.
  void CalculateLine(int64_t idPt, int64_t idPtVp, DateTime day, double quantity);
  // The fee a line of the security and quantity would carry (after the limits) for methods
  // "L" and "R"; 0 for the others.
  ExactAmount ValueLine(int64_t idPt, int64_t sfVp, bool fromPending, DateTime day,
                        double quantity);

 private:
  void Reset(int64_t idPt, int64_t idPtVp, int64_t sfVp, DateTime day, double quantity,
             bool singleLine, bool fromPending);
  void Run();
  void Deliver(int64_t idPtVp, ExactAmount fee);
  ExactAmount KindAmount(const char* column) const;

  TPravicaStoDataAccess* dataAccess_;
  FeeHandler onFee_;
  int64_t idPt_ = 0, idPtVp_ = 0, sfVp_ = 0;
  DateTime day_;
  double quantity_ = 0;
  bool singleLine_ = false, fromPending_ = false;
  ExactAmount result_;
};

}  // namespace radod::domain::rights::fees
