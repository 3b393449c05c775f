// Registration-fee records: priced from the service price list, converted at the day's rate,
// taxed at the rate of the record's day, and saved with their action-log entry.
#include "domain/rights/fees/sto_bodm.h"

#include <charconv>
#include <string>

#include "common/day_log.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/db/transaction_scope.h"
#include "data/ids/id_bodm.h"
#include "data/numeric/decimal.h"
#include "domain/holdings/currency_rates.h"
#include "domain/orders/row_values.h"
#include "domain/rights/fees/pravica_sto_calculator.h"
#include "security/actionlog/action_log_hooks.h"

namespace radod::domain::rights::fees {
namespace {

using data::Value;
using orders::FloatOf;
using orders::IntOf;
using orders::TextOf;

// Dates in warnings and errors are written as day.month.year.
std::string DateText(DateTime day) { return FormatDateTime("dd.mm.yyyy", day); }

// A quantity as the server writes numbers: "," before the decimals, none for a whole number.
std::string QuantityText(double lot) {
  // A quantity of 12.5 is written as "12,5".
  std::string text = numeric::ToPlainText(numeric::ToDecimal(lot));
  for (char& c : text)
    if (c == '.') c = ',';
  return text;
}

// The broker text becomes a number only when the whole trimmed text parses: " 42 " gives 42, while
// "4x" or an empty text gives an empty value.
Value BrokerValue(const std::string& sfBrk) {
  const std::string_view text = Trim(sfBrk);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return Value();
  return value;
}

}  // namespace

// Every new STO row gets its IDSTO from the id generator just before it is posted, and every
// change of the table is written to the action log under that id.
TSTOBODM::TSTOBODM(data::pool::TDM* dm) : TBODM(dm), log_(dm) {
  tSTO_.SetTableName("STO");
  RegisterDataSet(tSTO_);
  tSTO_.AddBeforePost([this](data::DataSet& row) {
    if (row.State() == data::DataSetState::Insert)
      row.Set("IDSTO", data::ids::TIDBODM(DM()).NewId("IDSTO"));
  });
  security::AttachActionLog(tSTO_, log_, "IDSTO", "STO");
}

TSTOBODM::~TSTOBODM() = default;

void TSTOBODM::OpenTable() {
  // The index is set only when it differs, so reopening for each saved record keeps the current
  // setting.
  if (tSTO_.IndexFieldNames() != "IDSTO") tSTO_.SetIndexFieldNames("IDSTO");
  tSTO_.OpenFiltered();
}

// lastId_ is 0 when the last fee built no saved record (no price-list row, a zero gross amount, or
// a run that does not save), and then nothing is linked.
void TSTOBODM::LinkRecord(const char* statement, int64_t id) {
  if (lastId_ == 0) return;
  data::db::Query q(DM()->dbKiv(), statement);
  q.Set("IDSTO", lastId_).Set("ID", id).Execute();
}

// Each warning goes both to the day log and to the list kept for the caller.
void TSTOBODM::Warn(std::string text) {
  DayLog::Named("radod_log_").Write("TSTOBODM: " + text);
  warnings_.push_back(std::move(text));
}

// P and F give one record per right, linked from the PT row; L and R give one record per PTVP
// line, linked from that line; any other method charges nothing.
void TSTOBODM::ChargeRegistrationFee(const RegistrationFeeRequest& request) {
  save_ = true;
  sfBrk_ = request.sfBrk;
  savedIds_.clear();
  const std::string method(Trim(request.method));
  // Every record and link of the charge is written within one transaction, committed only after
  // all lines are done.
  data::db::TransactionScope scope(DM()->dbKiv());
  TPravicaStoPoslDA dataAccess(*DM());
  TPravicaStoCalculator calculator(&dataAccess);
  if (method == "P" || method == "F") {
    calculator.SetOnFee([&](int64_t idPt, int64_t, const ExactAmount& fee) {
      BuildFeeRecord(save_, request.sfSto, request.idPog, "", fee, request.dan);
      LinkRecord("UPDATE PT SET IDSTOVPIS = :IDSTO WHERE IDPT = :ID", idPt);
    });
    calculator.CalculateRight(request.idPt, request.dan);
  } else if (method == "L" || method == "R") {
    calculator.SetOnFee([&](int64_t, int64_t idPtVp, const ExactAmount& fee) {
      BuildFeeRecord(save_, request.sfSto, request.idPog, std::to_string(idPtVp), fee, request.dan);
      LinkRecord("UPDATE PTVP SET IDSTOVPIS = :IDSTO WHERE IDPTVP = :ID", idPtVp);
    });
    std::vector<std::pair<int64_t, double>> lines;
    {
      // The lines are read into a vector first, so this query is finished before the calculator
      // opens its own queries for each line.
      data::db::Query q(DM()->dbKiv(), "select * from PTVP\nwhere IDPT=:IDPT");
      q.Set("IDPT", request.idPt).Open();
      while (q.Next()) lines.emplace_back(IntOf(q.Get("IDPTVP")), FloatOf(q.Get("LOT")));
    }
    for (const auto& [idPtVp, lot] : lines)
      calculator.CalculateLine(request.idPt, idPtVp, request.dan, lot);
  }
  // Reached only when no record, link or rate lookup has thrown.
  scope.Commit();
}

double TSTOBODM::ValueSecurityLine(const SecurityLineFeeRequest& request) {
  // Builds the record without saving it, so a missing rate only adds a warning; the amount
  // returned is the calculator's fee, not the record's price, which the line's stored VrdSto may
  // replace.
  save_ = false;
  sfBrk_ = request.sfBrk;
  TPravicaStoPoslDA dataAccess(*DM());
  TPravicaStoCalculator calculator(&dataAccess);
  calculator.SetOnFee([&](int64_t, int64_t idPtVp, const ExactAmount& fee) {
    BuildFeeRecord(save_, request.sfSto, request.idPog, std::to_string(idPtVp), fee, request.dan);
  });
  return calculator
      .ValueLine(request.rightId, request.sfVp, request.fromPending, request.dan,
                 static_cast<double>(request.quantity))
      .ToDouble();
}

// The price list valid on the day is the one with the latest DanVlj not after it: with rows of 1
// January and 1 July, a day in March takes January's.
std::optional<ServicePrice> TSTOBODM::GetServicePrice(int64_t sfSto, DateTime day) {
  data::db::Query q(
      DM()->dbKiv(),
      "SELECT C.*, S.Dvk, S.DvkCen FROM CNK C JOIN SFDOG S ON S.SfDog = C.SfSto\n"
      "WHERE C.SfSto = :SfSto\n"
      "AND C.DanVlj = (SELECT MAX(DanVlj) FROM CNK WHERE SfSto = :SfSto AND DanVlj <= "
      ":Dan)");
  q.Set("SfSto", sfSto).Set("Dan", day).Open();
  if (!q.Next()) return std::nullopt;
  ServicePrice price;
  price.sfVlt = std::string(Trim(TextOf(q.Get("SFVLT"))));
  price.dvkCen = std::string(Trim(TextOf(q.Get("DVKCEN"))));
  price.idDdv = IntOf(q.Get("IDDDV"));
  price.dvk = FloatOf(q.Get("DVK"));
  return price;
}

std::optional<FeeRecord> TSTOBODM::BuildFeeRecord(bool save, int64_t sfSto, int64_t idPog,
                                                  const std::string& lineText, ExactAmount fee,
                                                  DateTime day) {
  // Cleared first, so a record that is not saved leaves no id behind for LinkRecord.
  lastId_ = 0;
  const std::optional<ServicePrice> price = GetServicePrice(sfSto, day);
  if (!price) {
    Warn("no price-list row of service " + std::to_string(sfSto) + " on " + DateText(day) +
         ": no fee charged for contract " + std::to_string(idPog));
    return std::nullopt;
  }
  data::db::Connection& connection = DM()->dbKiv();
  FeeRecord record;
  record.idPog = idPog;
  record.sfVlt = price->sfVlt;
  record.sfBrk = sfBrk_;
  record.dan = day;
  record.sfSto = sfSto;
  record.dvkCen = price->dvkCen;
  record.dvk = ExactAmount::Of(price->dvk);

  const std::optional<double> rate = holdings::RateOrHome(
      connection, holdings::ReadEuroChangeover(connection), "0", price->sfVlt, day);
  record.tcjVlt = rate.value_or(0);
  // A missing rate stops a saving run with ErrorMissingTecajValute; when only valuing, the record
  // keeps rate 0 and a warning.
  if (!rate) {
    if (save) throw RadodError(ec::ErrorMissingTecajValute, {"0", price->sfVlt, DateText(day)});
    Warn("no rate of currency " + price->sfVlt + " in list 0 on " + DateText(day));
  }

  if (!lineText.empty()) {
    int64_t lineId = 0;
    // A text that does not parse leaves the line id 0.
    std::from_chars(lineText.data(), lineText.data() + lineText.size(), lineId);
    data::db::Query q(connection,
                      " SELECT P.VrdSto, S.Krt, P.Lot FROM NETPTVP P, SFVP S WHERE "
                      "P.IdPTVP=:IDPTVP AND P.SFVP=S.SFVP UNION SELECT P.VrdSto, S.Krt, P.Lot FROM "
                      "NETPTVP P, SFVP S WHERE P.IdNETPTVP=:IDNETPTVP AND P.SFVP=S.SFVP ");
    // The same number is matched as IdPTVP or, negated, as IdNETPTVP, so a pending line given by
    // its negative id is also found.
    q.Set("IDPTVP", lineId).Set("IDNETPTVP", -lineId).Open();
    if (q.Next()) {
      // A positive VrdSto stored on the line replaces the calculated fee.
      if (FloatOf(q.Get("VRDSTO")) > 0) fee = ExactAmount::Of(FloatOf(q.Get("VRDSTO")));
      // The text reads ticker, quantity and "lotov", as "ABC 12,5 lotov", cut to 254 characters.
      record.txt = orders::CutToWidth(
          TextOf(q.Get("KRT")) + " " + QuantityText(FloatOf(q.Get("LOT"))) + " lotov", 254);
    }
  }
  record.cen = fee;
  AddVat(record, price->idDdv);
  if (save) {
    lastId_ = SaveFeeRecord(record);
    if (lastId_ != 0) savedIds_.push_back(lastId_);
  }
  return record;
}

// The rate taken is the tax code's row valid on the record's day, with a missing bound on either
// side counting as open.
void TSTOBODM::AddVat(FeeRecord& record, int64_t idDdv) {
  record.idDdv = idDdv;
  data::db::Query q(DM()->dbKiv(),
                    "SELECT PTCDDV FROM SIFDDVDET\nWHERE IDDDV = :IDDDV\n"
                    "AND ((VELJAOD IS NULL AND VELJADO IS NULL) or\n"
                    "(VELJADO IS NULL AND VELJAOD<=:DAN) or\n"
                    "(VELJAOD IS NULL AND VELJADO>=:DAN) or\n"
                    "(VELJAOD<=:DAN AND VELJADO>=:DAN))");
  q.Set("IDDDV", idDdv).Set("DAN", record.dan).Open();
  if (q.Next()) {
    record.dvk = ExactAmount::Of(FloatOf(q.Get("PTCDDV")));
  } else {
    record.dvk = ExactAmount();
    Warn("no tax rate of tax code " + std::to_string(idDdv) + " on " + DateText(record.dan) +
         ": the fee is charged without tax");
  }
  const ExactAmount cent = ExactAmount::Of(0.01), hundred = ExactAmount::Whole(100);
  // With "C" the price includes tax: 12.20 at 22 is 1220 ÷ 122 rounded to a cent, giving net 10.00
  // and tax 2.20.
  if (record.dvkCen == "C") {
    record.bruto = record.cen;
    record.neto =
        ExactAmount::RoundQuotientToMultiple(record.bruto * hundred, record.dvk + hundred, cent);
  } else {
    // Otherwise the price is net: 10.25 at 22 gives 10.25 × 1.22 = 12.505, which rounds as an
    // exact half to 12.50.
    record.neto = record.cen;
    record.bruto =
        ((record.dvk.Shifted(2) + ExactAmount::Whole(1)) * record.neto).RoundedToMultiple(cent);
  }
  // Tax is the difference of the two rounded amounts, so net plus tax always equals gross.
  record.dvkVrd = record.bruto - record.neto;
}

int64_t TSTOBODM::SaveFeeRecord(const FeeRecord& record) {
  // A record with zero gross is not written, and 0 is returned as its id.
  if (record.bruto.IsZero()) return 0;
  OpenTable();
  // A record with an id edits that STO row, which must exist; otherwise a new row is appended and
  // gets its id before posting.
  if (record.idSto != 0) {
    if (!tSTO_.FindKeyRange({Value(record.idSto)})) throw RadodError(ec::InternalError);
    tSTO_.Edit();
  } else {
    tSTO_.Append();
  }
  try {
    if (record.idSto != 0) tSTO_.Set("IDSTO", record.idSto);
    tSTO_.Set("IDPOG", record.idPog);
    tSTO_.Set("IDFKT", 0);
    tSTO_.Set("SFENTCEN", record.sfVlt);
    tSTO_.Set("SFVLT", record.sfVlt);
    tSTO_.Set("TCJVLT", record.tcjVlt);
    tSTO_.Set("IDPSL", 0);
    tSTO_.Set("SFBRK", BrokerValue(record.sfBrk));
    tSTO_.Set("DAN", record.dan);
    tSTO_.Set("DANOD", record.dan);
    tSTO_.Set("SFSTO", record.sfSto);
    // Only the first character of the price-includes-tax flag is stored.
    tSTO_.Set("DVKCEN", record.dvkCen.substr(0, 1));
    tSTO_.Set("CEN", record.cen.ToDouble());
    tSTO_.Set("TXT", record.txt);
    tSTO_.Set("IDDDV", record.idDdv);
    tSTO_.Set("VRD", record.cen.ToDouble());
    tSTO_.Set("DVK", record.dvk.ToDouble());
    tSTO_.Set("NETO", record.neto.ToDouble());
    tSTO_.Set("BRUTO", record.bruto.ToDouble());
    tSTO_.Set("DVKVRD", record.dvkVrd.ToDouble());
    tSTO_.Post();
  } catch (...) {
    tSTO_.Cancel();
    throw;
  }
  // After posting, the current row is the saved one, so its IDSTO is the new record's id.
  return IntOf(tSTO_.Get("IDSTO"));
}

}  // namespace radod::domain::rights::fees
