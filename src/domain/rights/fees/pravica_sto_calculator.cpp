// The registration fee of a right by the method of its kind.
#include "domain/rights/fees/pravica_sto_calculator.h"

#include <string>

#include "common/errors.h"
#include "common/text.h"
#include "domain/orders/row_values.h"

namespace radod::domain::rights::fees {

using orders::FloatOf;
using orders::IntOf;
using orders::TextOf;

TPravicaStoCalculator::TPravicaStoCalculator(TPravicaStoDataAccess* dataAccess)
    : dataAccess_(dataAccess) {
  // The constructor fails at once, so every later call may use dataAccess_ without a check.
  if (!dataAccess_) throw RadodError(ec::DataAccessNotAssigned, {"TPravicaStoCalculator"});
}

void TPravicaStoCalculator::Reset(int64_t idPt, int64_t idPtVp, int64_t sfVp, DateTime day,
                                  double quantity, bool singleLine, bool fromPending) {
  idPt_ = idPt, idPtVp_ = idPtVp, sfVp_ = sfVp, day_ = day, quantity_ = quantity;
  singleLine_ = singleLine, fromPending_ = fromPending;
  // Clearing the result makes ValueLine return 0 when no fee is delivered in the run.
  result_ = ExactAmount();
}

void TPravicaStoCalculator::CalculateRight(int64_t idPt, DateTime day) {
  Reset(idPt, 0, 0, day, 0, false, false);
  Run();
}

void TPravicaStoCalculator::CalculateLine(int64_t idPt, int64_t idPtVp, DateTime day,
                                          double quantity) {
  Reset(idPt, idPtVp, 0, day, quantity, true, false);
  Run();
}

ExactAmount TPravicaStoCalculator::ValueLine(int64_t idPt, int64_t sfVp, bool fromPending,
                                             DateTime day, double quantity) {
  Reset(idPt, 0, sfVp, day, quantity, true, fromPending);
  Run();
  return result_;
}

ExactAmount TPravicaStoCalculator::KindAmount(const char* column) const {
  return ExactAmount::Of(FloatOf(dataAccess_->Kind().Get(column)));
}

void TPravicaStoCalculator::Run() {
  // Without a handler nothing is read or computed, not even the right.
  if (!onFee_) return;
  TPravicaStoDataAccess& da = *dataAccess_;
  da.RequireRight(idPt_, fromPending_);
  const int64_t sfPt = IntOf(da.Right().Get("SFPT"));
  da.RequireKind(sfPt);
  const std::string method(Trim(TextOf(da.Right().Get("NACINOBRACUNASTO"))));
  // A kind with no method, or method "0", yields no fee and no call of the handler.
  if (method.empty() || method == "0") return;
  const ExactAmount percent = KindAmount("STOPROCENT");
  const int64_t idPog = IntOf(da.Right().Get("IDPOG"));

  if (method == "F") {
    Deliver(0, KindAmount("STOCENA"));
    // Methods "F" and "P" deliver a fee for the whole right, so ValueLine reports 0 for them.
    result_ = ExactAmount();  // a fee of the whole right is no line's fee
  } else if (method == "P") {
    // The right's own value (VRD) is the base only when the kind has IMAVNOSVREDNOSTI "D" and
    // SFTP3 is not "O"; otherwise the base is the contract's holdings value of today.
    const bool enteredValue = Trim(TextOf(da.Kind().Get("IMAVNOSVREDNOSTI"))) == "D" &&
                              Trim(TextOf(da.Kind().Get("SFTP3"))) != "O";
    const ExactAmount base = enteredValue ? ExactAmount::Of(FloatOf(da.Right().Get("VRD")))
                                          : ExactAmount::Of(da.HoldingsValue(idPog, day_));
    // The percentage is taken of the base: 1.5 of 20000 is 30000 shifted by 2, that is 300.
    Deliver(0, (percent * base).Shifted(2));
    result_ = ExactAmount();
  } else if (method == "L") {
    const auto bandFee = [&](double lot) {
      da.LoadPriceBand(sfPt, lot);
      // A quantity that falls in no band gives a fee of 0, which the kind's minimum may still
      // raise in Deliver.
      return da.PriceBand().IsEmpty() ? ExactAmount()
                                      : ExactAmount::Of(FloatOf(da.PriceBand().Get("CENA")));
    };
    if (singleLine_) {
      Deliver(0, bandFee(quantity_));
    } else {
      da.OpenRightSecurities(idPt_, 0, fromPending_);
      // The loop walks a copy of the lines taken before any fee is computed or delivered.
      for (const data::Row& row : std::vector<data::Row>(da.RightSecurities().Rows()))
        Deliver(IntOf(row.values[da.RightSecurities().FieldIndex("IDPTVP")]),
                bandFee(FloatOf(row.values[da.RightSecurities().FieldIndex("LOT")])));
    }
  } else if (method == "R") {
    // The fee of a line is percent × quantity × price / 100: 0.5 on 100 lots at 12.34 is 617
    // shifted by 2, that is 6.17.
    const auto lineFee = [&](double lot, int64_t sfVp) {
      const ExactAmount price = ExactAmount::Of(da.SecurityPrice(idPog, sfVp, day_));
      return (percent * (ExactAmount::Of(lot) * price)).Shifted(2);
    };
    if (singleLine_) {
      da.OpenRightSecurities(0, idPtVp_, fromPending_);
      const data::DataSet& line = da.RightSecurities();
      // A line that is not found gives id 0, which Deliver replaces with idPtVp_.
      const int64_t lineId = line.IsEmpty() ? 0 : IntOf(line.Get("IDPTVP"));
      // A security given to ValueLine takes precedence over the line's own security.
      const int64_t sfVp = sfVp_ > 0 ? sfVp_ : (line.IsEmpty() ? 0 : IntOf(line.Get("SFVP")));
      Deliver(lineId, lineFee(quantity_, sfVp));
    } else {
      da.OpenRightSecurities(idPt_, 0, fromPending_);
      const data::DataSet& lines = da.RightSecurities();
      const int id = lines.FieldIndex("IDPTVP"), lot = lines.FieldIndex("LOT"),
                sfVp = lines.FieldIndex("SFVP");
      for (const data::Row& row : std::vector<data::Row>(lines.Rows()))
        Deliver(IntOf(row.values[id]), lineFee(FloatOf(row.values[lot]), IntOf(row.values[sfVp])));
    }
  }
}

void TPravicaStoCalculator::Deliver(int64_t idPtVp, ExactAmount fee) {
  // Reached also through Run; the check keeps Deliver from calling an empty handler.
  if (!onFee_) return;
  const ExactAmount surcharge = KindAmount("STOPRIBITEKVRD");
  const ExactAmount minimum = KindAmount("STOMINVRD");
  const ExactAmount maximum = KindAmount("STOMAXVRD");
  // The surcharge is added before the limits, so the minimum and maximum bound the fee with the
  // surcharge included.
  if (!surcharge.IsZero()) fee = fee + surcharge;
  if (fee < minimum) fee = minimum;
  // A maximum of 0 means no cap: a fee of 3 with minimum 5 and maximum 0 becomes 5.
  if (maximum > ExactAmount() && maximum < fee) fee = maximum;
  if (singleLine_ && idPtVp == 0) idPtVp = idPtVp_;
  // result_ keeps the fee last delivered, which ValueLine returns.
  result_ = fee;
  onFee_(idPt_, idPtVp, fee);
}

}  // namespace radod::domain::rights::fees
