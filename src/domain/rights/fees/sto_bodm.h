// TSTOBODM, the service charges (STO) of registration fees: the fee records of an accepted
// right priced from the service price list, converted at the day's rate and taxed, and the
// fee a single security line would carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "data/bo/tbodm.h"
#include "data/query/filter_table.h"
#include "domain/rights/fees/exact_amount.h"
#include "domain/rights/registration_fee.h"
#include "security/actionlog/act_bodm.h"

namespace radod::domain::rights::fees {

// The price-list row of a service in force on a day with its service's tax columns.
struct ServicePrice {
  std::string sfVlt;
  std::string dvkCen;  // "C": prices include the tax
  int64_t idDdv = 0;
  double dvk = 0;
};

// One service-charge record as it is built and saved.
struct FeeRecord {
  int64_t idSto = 0;
  int64_t idPog = 0;
  std::string sfVlt;
  double tcjVlt = 0;
  std::string sfBrk;
  DateTime dan;
  int64_t sfSto = 0;
  std::string dvkCen;
  ExactAmount cen;  // the fee (also VRD)
  std::string txt;
  int64_t idDdv = 0;
  ExactAmount dvk;  // tax rate in percent
  ExactAmount neto, bruto, dvkVrd;
};

class TSTOBODM : public data::bo::TBODM {
 public:
  explicit TSTOBODM(data::pool::TDM* dm);
  ~TSTOBODM() override;

  // Computes and saves the fee records of the accepted register right, each named on the right
  // (PT.IDSTOVPIS) or on its line (PTVP.IDSTOVPIS). A missing exchange
  // rate of the price-list currency fails with "Manjka tecaj valute. Tecaj = 0. Valuta = %s.
  // Datum = %s. ".
  void ChargeRegistrationFee(const RegistrationFeeRequest& request);
  // The fee (after the limits) one line would carry; nothing is saved.
  double ValueSecurityLine(const SecurityLineFeeRequest& request);

  // The record of a fee priced on the date: none without a price-list row. A line text (the
  // line id) takes the amount the head office entered for the line, when above 0.
  std::optional<FeeRecord> BuildFeeRecord(bool save, int64_t sfSto, int64_t idPog,
                                          const std::string& lineText, ExactAmount fee,
                                          DateTime day);
  // Sets the tax rate of the code on the record's day and the net, gross and tax amounts.
  void AddVat(FeeRecord& record, int64_t idDdv);
  // Inserts the record (or edits the row of its IdSto); answers its id, 0 when its gross amount
  // is 0 and nothing was saved.
  int64_t SaveFeeRecord(const FeeRecord& record);
  std::optional<ServicePrice> GetServicePrice(int64_t sfSto, DateTime day);

  // The ids of the records saved by the last charge, and what was charged silently (no price
  // row, no tax row, no rate): each also goes to the server's day log.
  const std::vector<int64_t>& SavedIds() const { return savedIds_; }
  const std::vector<std::string>& Warnings() const { return warnings_; }

 private:
  void Warn(std::string text);
  // Names the record just saved on the right (methods "F", "P") or its line ("L", "R").
  void LinkRecord(const char* statement, int64_t id);
  void OpenTable();

  data::query::TFilter tSTO_;
  security::TACTBODM log_;
  bool save_ = false;
  std::string sfBrk_;
  int64_t lastId_ = 0;  // the record saved by the last BuildFeeRecord, 0 when none
  std::vector<int64_t> savedIds_;
  std::vector<std::string> warnings_;
};

}  // namespace radod::domain::rights::fees
