// The order module: reading, saving with the checks in their order, deleting and numbering
// the orders of the packages.
#include "domain/orders/net_nrc_bodm.h"

#include <cmath>
#include <map>
#include <set>

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/db/transaction_scope.h"
#include "data/ids/genid_bodm.h"
#include "data/numeric/decimal.h"
#include "data/numeric/number_format.h"
#include "data/numeric/number_words.h"
#include "data/numeric/rounding.h"
#include "data/query/uni_query.h"
#include "datapacket/packet_writer.h"
#include "datapacket/request_reader.h"
#include "domain/codes/sif_bodm.h"
#include "domain/orders/calculated_fields.h"
#include "domain/orders/database_time.h"
#include "domain/orders/order_codes.h"
#include "domain/orders/order_listing.h"
#include "domain/orders/row_values.h"
#include "domain/orders/table_ports.h"
#include "security/actionlog/action_log_hooks.h"
#include "settings/iniset_bodm.h"
#include "settings/process_settings.h"

namespace radod::domain::orders {
namespace {

using data::Value;
using Names = std::vector<std::string>;

// Plain linear comparison of the code against each entry; an empty list always gives false.
bool In(const std::string& code, std::initializer_list<const char*> codes) {
  for (const char* c : codes)
    if (code == c) return true;
  return false;
}

bool IsSet(const Value& v) {
  // A value counts as unset when it is null, blank, or exactly the text "0".
  return !v.IsNull() && !Trim(v.AsString()).empty() && v.AsString() != "0";
}

// The quantity of a fund-unit order: rounded to 5 decimals, cut to 4, rounded to 3 (halves to
// even each time), on the decimal value the number stands for.
double FundUnitQuantity(double lot) {
  // Worked example: 1.23456 stays 1.23456 at 5 decimals, is cut to 1.2345, and the exact half then
  // rounds to even, giving 1.234. Cutting means dropping trailing digits until the exponent is -4;
  // if every digit is dropped, digits becomes empty.
  numeric::Decimal d =
      numeric::RoundDecimal(numeric::ToDecimal(lot), 5, numeric::HalfRounding::ToEven);
  if (d.exponent < -4) {
    const size_t drop = static_cast<size_t>(-4 - d.exponent);
    d.digits = drop >= d.digits.size() ? std::string() : d.digits.substr(0, d.digits.size() - drop);
    d.exponent = -4;
  }
  d = numeric::RoundDecimal(d, 3, numeric::HalfRounding::ToEven);
  return numeric::ToDouble(d);
}

// Decimal places of the number's shortest text form.
int DecimalPlaces(double value) {
  // For example, 0.05 has digits "5" and exponent -2, giving 2 places. 100 and zero (empty digits)
  // give 0.
  const numeric::Decimal d = numeric::ToDecimal(value);
  return d.digits.empty() || d.exponent >= 0 ? 0 : -d.exponent;
}

// A number as messages show it: shortest form with the server's decimal separator.
std::string NumberText(double value) {
  // Only the '.' of the plain decimal text is swapped for the server's separator; no grouping is
  // added.
  std::string text = numeric::ToPlainText(numeric::ToDecimal(value));
  for (char& c : text)
    if (c == '.') c = numeric::kDecimalSeparator;
  return text;
}

}  // namespace

// The before-post hook fills IDNETNRC from the generator only on inserts that carry no id yet,
// which is how NewOrder's Post obtains its id. The action log is attached keyed by that same
// column.
TNETNRCBODM::TNETNRCBODM(data::pool::TDM* dm)
    : TBODM(dm),
      log_(dm),
      clients_(std::make_unique<TableClientPort>(*dm)),
      cashAccounts_(std::make_unique<TableCashAccountPort>(*dm)),
      currencies_(std::make_unique<TableCurrencyPort>(*dm)) {
  tNETNRC_.SetTableName("NETNRC");
  RegisterDataSet(tNETNRC_);
  tNETNRC_.AddBeforePost([this](data::DataSet& row) {
    if (row.State() == data::DataSetState::Insert && row.Get("IDNETNRC").IsNull())
      row.Set("IDNETNRC", data::ids::TGENIDBODM(DM()).NextGenId("NETNRC.IDNETNRC"));
  });
  security::AttachActionLog(tNETNRC_, log_, "IDNETNRC", "NETNRC");
}

TNETNRCBODM::~TNETNRCBODM() = default;

void TNETNRCBODM::OpenTable() {
  // The index is switched only when it differs, because LocateOrderOfType switches it to another
  // index and LocateOrder's key search depends on IDNETNRC.
  if (tNETNRC_.IndexFieldNames() != "IDNETNRC") tNETNRC_.SetIndexFieldNames("IDNETNRC");
  tNETNRC_.OpenFiltered();
}

bool TNETNRCBODM::LocateOrder(int64_t idNetNrc) {
  OpenTable();
  // Seeks the key range of this one id on the IDNETNRC index set by OpenTable; the cursor is left
  // on the row when found.
  return tNETNRC_.FindKeyRange({Value(idNetNrc)});
}

bool TNETNRCBODM::LocateOrderOfType(int64_t idNetPaket, const std::string& transakcija) {
  // Uses the two-column index. On success the cursor moves to the first order of that package with
  // that transaction, even when there are several.
  if (tNETNRC_.IndexFieldNames() != "IDNETPAKET;TRANSAKCIJA")
    tNETNRC_.SetIndexFieldNames("IDNETPAKET;TRANSAKCIJA");
  tNETNRC_.OpenFiltered();
  const bool found = tNETNRC_.FindKeyRange({Value(idNetPaket), Value(transakcija)});
  if (found) tNETNRC_.First();
  return found;
}

// The values pushed in the lambda below must follow the order of extra exactly, because
// WithCalculatedFields appends them by position.
data::DataSet TNETNRCBODM::CalculatedCopy(data::DataSet& rows) {
  data::db::Connection& db = DM()->dbKiv();
  int64_t siEnter = 0;
  {
    data::db::Query q(db, "SELECT VREDNOST FROM INISET WHERE KLJUC = :KLJUC");
    q.Set("KLJUC", "XetraT7_SfTrgSIENTER").Open();
    // A missing key or a value that is not a number gives 0, and that value is passed to every
    // IsXetra decision.
    if (q.Next()) siEnter = TryParseInt(Trim(TextOf(q.Get(size_t{0})))).value_or(0);
  }
  const std::vector<data::FieldDef> extra = {TextField("TransakcijaLKP", 60),
                                             TextField("TransakcijaGRPLKP", 40),
                                             TextField("StatusLKP", 30),
                                             TextField("SfNrcTcjLKP", 80),
                                             TextField("SfNrcTrmLKP", 80),
                                             TextField("SfNrcPgjLKP", 80),
                                             TextField("SfOsbDnsLkp", 80),
                                             TextField("PtzOpis", 80),
                                             TextField("PDosLkp", 80),
                                             TextField("SfTrxLkp", 80),
                                             TextField("BestExecLkp", 80),
                                             TextField("SfPriLkp", 80),
                                             TextField("SfProLkp", 80),
                                             TextField("SfVPLKP", 10),
                                             TextField("SfVPLKPNZV", 80),
                                             TextField("SfVP2LKP", 10),
                                             TextField("SfTrgLkp", 80),
                                             TextField("LotToStringLKP", 250),
                                             FlagField("IsStornable"),
                                             TextField("DmcTrg", 1),
                                             FlagField("IsXetra")};
  // Each code list is read once for all rows of the call. The flags Ptz, PDos and BestExec
  // take their names from the code lists of the same names.
  codes::TSIFBODM codeLists(DM());
  // An empty code, or a code the list does not know, gives a null value rather than an empty
  // string.
  auto codeName = [&](const char* list, const char* column, data::DataSet& row) -> Value {
    const std::string code = TextOf(row.Get(column));
    if (code.empty()) return Value();
    const codes::CodeEntry* entry = codeLists.Lookup(list, code);
    return entry ? Value(entry->nzv) : Value();
  };
  // Ticker and name of each security, read once per call.
  std::map<int64_t, std::pair<Value, Value>> securities;
  // Results are cached per id for the whole call, including misses and id 0, so each security
  // costs at most one query. The returned reference stays valid because std::map nodes do not move
  // when others are inserted.
  auto security = [&](int64_t id) -> const std::pair<Value, Value>& {
    auto it = securities.find(id);
    if (it != securities.end()) return it->second;
    std::pair<Value, Value> names;
    if (id != 0) {
      data::db::Query q(db, "SELECT KRT, NZV FROM SFVP WHERE SFVP = :SFVP");
      q.Set("SFVP", id).Open();
      if (q.Next()) names = {q.Get(size_t{0}), q.Get(size_t{1})};
    }
    return securities.emplace(id, std::move(names)).first->second;
  };
  return WithCalculatedFields(rows, extra, [&](data::DataSet& row) {
    const std::string trans = TextOf(row.Get("TRANSAKCIJA")), status = TextOf(row.Get("STATUS"));
    const int64_t sfVp = IntOf(row.Get("SFVP")), sfVp2 = IntOf(row.Get("SFVP2")),
                  sfTrg = IntOf(row.Get("SFTRG"));
    std::vector<Value> v;
    v.emplace_back(TransactionName(trans));
    v.emplace_back(TransactionGroupName(trans));
    v.emplace_back(OrderStatusName(status));
    v.push_back(codeName("NRCTCJ", "SFNRCTCJ", row));
    v.push_back(codeName("NRCTRM", "SFNRCTRM", row));
    v.push_back(codeName("NRCPGJ", "SFNRCPGJ", row));
    v.push_back(codeName("DNS", "SFOSBDNS", row));
    v.push_back(codeName("PTZ", "PTZ", row));
    v.push_back(codeName("PDOS", "PDOS", row));
    const std::string venue = codeLists.VenueName(TextOf(row.Get("SFTRX")));
    v.push_back(venue.empty() ? Value() : Value(venue));
    v.push_back(codeName("BESTEXEC", "BESTEXEC", row));
    v.push_back(codeName("PRI", "SFPRI", row));
    v.push_back(codeName("PRO", "SFPRO", row));
    const std::pair<Value, Value>& first = security(sfVp);
    v.push_back(first.first);
    v.push_back(first.second);
    v.push_back(security(sfVp2).first);
    std::string trgName, trgCountry;
    // Unlike securities, the market name and its country are queried again for every row. A
    // country of "S" later sets DmcTrg to "D".
    if (sfTrg != 0) {
      data::db::Query q(db, "SELECT NZV, SFDRZTRG FROM TRG WHERE SFTRG = :SFTRG");
      q.Set("SFTRG", sfTrg).Open();
      if (q.Next()) {
        trgName = TextOf(q.Get("NZV"));
        trgCountry = TextOf(q.Get("SFDRZTRG"));
      }
    }
    v.push_back(trgName.empty() ? Value() : Value(trgName));
    const Value lot = row.Get("LOT");
    // LOT is rounded to a whole number before being turned into words, so 12.6 is written as the
    // words for 13.
    v.push_back(lot.IsNull() ? Value()
                             : Value(numeric::NumberInWords(
                                   static_cast<int64_t>(numeric::RoundTo(lot.AsFloat(), 0)))));
    // IsStornable is true only for transaction N or P together with status V, P or B.
    v.emplace_back(In(trans, {"N", "P"}) && In(status, {"V", "P", "B"}));
    v.emplace_back(trgCountry == "S" ? "D" : "N");
    // A set security decides IsXetra; only when SFVP is 0 does the market decide, through the
    // static check.
    v.emplace_back(sfVp != 0 ? DM()->IsUnlimitedVp(sfVp, siEnter)
                             : data::pool::TDM::IsUnlimitedTrg(sfTrg, siEnter));
    return v;
  });
}

std::string TNETNRCBODM::GetOrder(int64_t idNetNrc) {
  data::query::TDMQuery q(&DM()->dbKiv(), "qOrder");
  // An unknown id gives an empty string rather than an error.
  return ReadOrder(q, idNetNrc) ? OrderPacket(q) : std::string();
}

bool TNETNRCBODM::ReadOrder(data::query::TDMQuery& query, int64_t idNetNrc) {
  query.Close();
  query.SetSQL("SELECT * FROM NETNRC WHERE IdNetNrc = :IDNETNRC");
  query.SetParam("IDNETNRC", idNetNrc);
  query.Open();
  return !query.IsEmpty();
}

// CalculatedCopy walks the cursor to the end, so rows.First() returns the caller's data set to its
// first row.
std::string TNETNRCBODM::OrderPacket(data::DataSet& rows) {
  if (rows.IsEmpty()) return {};
  data::DataSet copy = CalculatedCopy(rows);
  rows.First();
  return datapacket::WritePacket(copy);
}

std::string TNETNRCBODM::GetPackageOrders(int64_t idNetPaket, const std::string& statusList,
                                          const std::string& orderBy) {
  const std::optional<std::vector<std::string>> statuses = ParseStatusList(statusList);
  // An unparsable status list raises an error. Package 0 or an empty list returns an empty string
  // without running any query.
  if (!statuses) throw RadodError(ec::InvalidStatusList, {statusList});
  if (idNetPaket == 0 || statuses->empty()) return {};
  OpenTable();
  const std::string order =
      SafeOrderBy(orderBy.empty() ? "IdNetPaket, Vneseno" : orderBy, tNETNRC_.TableColumns());
  data::query::TDMQuery q(&DM()->dbKiv(), "qPackageOrders");
  // The statuses are bound as parameters (StatusParams and BindStatusParams), not written into the
  // SQL text.
  q.SetSQL("SELECT * FROM NETNRC\nWHERE IdNetPaket = :IDNETPAKET\nAND Status IN (" +
           StatusParams(*statuses) + ")\nORDER BY " + order);
  q.SetParam("IDNETPAKET", idNetPaket);
  BindStatusParams(q, *statuses);
  q.Open();
  if (q.IsEmpty()) return {};
  data::DataSet copy = CalculatedCopy(q);
  return datapacket::WritePacket(copy);
}

int64_t TNETNRCBODM::CountPackageOrders(int64_t idNetPaket) {
  data::db::Query q(DM()->dbKiv(),
                    "SELECT COUNT(*) AS Stevilo FROM NETNRC WHERE IdNetPaket = :IdNetPaket");
  q.Set("IdNetPaket", idNetPaket).Open();
  // 0 when the query returns no row.
  return q.Next() ? IntOf(q.Get(size_t{0})) : 0;
}

int64_t TNETNRCBODM::NewOrder(int64_t idNetPaket, const std::string& transakcija) {
  OpenTable();
  // The server time is read before the transaction opens, and the same instant fills both VNESENO
  // and VNESENOMILLS.
  const DatabaseTime now = DatabaseTimeWithMillis(DM()->dbKiv());
  data::db::TransactionScope transaction(DM()->dbKiv());
  tNETNRC_.Append();
  // On any failure the append is cancelled and the error is re-raised. The scope is then left
  // without a commit.
  try {
    tNETNRC_.Set("IDNETPAKET", idNetPaket);
    tNETNRC_.Set("TRANSAKCIJA", transakcija);
    tNETNRC_.Set("STATUS", "0");
    tNETNRC_.Set("SFSNR", "O");
    tNETNRC_.Set("VNESENO", now.full);
    tNETNRC_.Set("VNESENOMILLS", now.millis);
    tNETNRC_.Post();
    transaction.Commit();
  } catch (...) {
    tNETNRC_.Cancel();
    throw;
  }
  const int64_t id = IntOf(tNETNRC_.Get("IDNETNRC"));
  // The id comes from the before-post hook. Locating it again leaves the table cursor on the new
  // row; failing to find it is an internal error.
  if (!LocateOrder(id)) throw RadodError(ec::InternalError);
  return id;
}

void TNETNRCBODM::DeleteOrderRow(int64_t idNetNrc) {
  // An unknown id is ignored silently.
  if (!LocateOrder(idNetNrc)) return;
  data::db::TransactionScope transaction(DM()->dbKiv());
  tNETNRC_.Delete();
  transaction.Commit();
}

std::string TNETNRCBODM::BranchCode() {
  data::db::Query q(DM()->dbKiv(), "SELECT KRT FROM ORG WHERE SFORG = :SFORG");
  q.Set("SFORG", DM()->SfOrg).Open();
  // Empty when the organisation row is missing, which makes AssignInternalNumber do nothing.
  return q.Next() ? std::string(Trim(TextOf(q.Get(size_t{0})))) : std::string();
}

// Only transactions N and P get a number, from a counter kept per prefix and branch. For example,
// branch "AB", transaction N and counter value 17 give "AB-<current year>/17". Any other case
// leaves STNRCINT untouched.
void TNETNRCBODM::AssignInternalNumber() {
  const std::string code = BranchCode();
  if (code.empty()) return;
  const std::string trans = TextOf(tNETNRC_.Get("TRANSAKCIJA"));
  std::string prefix;
  if (trans == "N") prefix = "OEN-";
  if (trans == "P") prefix = "OEP-";
  if (prefix.empty()) return;
  const int64_t number = data::ids::TGENIDBODM(DM()).NextGenId(prefix + code + ".StNrcInt");
  tNETNRC_.Set("STNRCINT", code + "-" + std::to_string(Clock::Today().Parts().year) + "/" +
                               std::to_string(number));
}

int TNETNRCBODM::CurrencyDecimals(int64_t sfVp) {
  const std::string sql =
      "SELECT VLT.DEC AS DEC\nFROM VLT, SFVP\nWHERE VLT.SFVLT=SFVP.SFVLTNMN\nAnd SFVP.SFVP=:SFVP";
  try {
    data::db::Query q(DM()->dbKiv(), sql);
    q.Set("SFVP", sfVp).Open();
    // Falls back to 2 decimals when the security is not found or its currency has no DEC value.
    if (!q.Next() || q.Get(size_t{0}).IsNull()) return 2;
    return static_cast<int>(q.Get(size_t{0}).AsInt());
  } catch (const std::exception& e) {
    // A database failure is re-raised as its own error, carrying the SQL text and the original
    // message.
    throw RadodError(ec::InformGetVltDec, {sql, e.what()});
  }
}

// Stock is the sum of Vp-Rez in DOG for the contract and security up to the day, in the latest OBD
// period on or before that day. Sold is the unfilled part (Lot minus LotZpr, with null counted as
// 0) of NRC orders that pass the status and term filters. The result is their difference, which
// can be negative.
FreeQuantityResult TNETNRCBODM::FreeQuantity(int64_t idPog, int64_t sfVp, DateTime day,
                                             int64_t /*sfTrg*/) {
  // The custody contract of a market belongs to the holdings data, which records none yet:
  // every market answers "none", so the stock counts all custody accounts.
  data::db::Connection& db = DM()->dbKiv();
  int64_t idObd = 0;
  {
    data::db::Query q(db, "SELECT MAX(IDOBD) AS MAX_IDOBD FROM OBD WHERE DAN <= :DAN");
    q.Set("DAN", day.DateOnly()).Open();
    if (q.Next()) idObd = IntOf(q.Get(size_t{0}));
  }
  double stock = 0, sold = 0;
  {
    data::db::Query q(db,
                      "SELECT IdPog, SUM(Vp-Rez) AS Sta FROM DOG WHERE IdPog = :IdPog\nAND Dan <= "
                      ":Dan AND SfVp = "
                      ":SfVp AND IdObd = :IdObd\nGROUP BY IdPog");
    q.Set("IdPog", idPog).Set("Dan", day.DateOnly()).Set("SfVp", sfVp).Set("IdObd", idObd).Open();
    if (q.Next()) stock = FloatOf(q.Get("Sta"));
  }
  {
    data::db::Query q(
        db,
        " SELECT N.IDPOG, SUM(N.Lot - (CASE WHEN N.LotZpr IS NULL THEN 0 ELSE N.LotZpr END)) AS "
        "LotOdp "
        "\n FROM NRC N \n WHERE N.idPog = :IdPog \n   AND N.sfVp = :Sfvp \n   AND N.sfNrc = 'P' \n"
        "   AND (N.sfSnr = 'O' OR N.sfSnr = 'I' OR (N.sfSnr = 'Z' AND (N.sfNrcPgj IS NULL OR "
        "(N.sfNrcPgj <> 'F' AND N.sfNrcPgj <> 'C')))) \n   AND N.dan <= :Dan \n"
        "   AND (N.sfNrcTrm <> 'O' OR N.rok >= :Dan) \n   AND (N.sfNrcTrm <> 'T' OR N.rok >= :Dan) "
        "\n"
        "   AND (N.sfNrcTrm <> 'D' OR N.dan = :Dan) \n GROUP BY N.IDPOG ");
    q.Set("IdPog", idPog).Set("Sfvp", sfVp).Set("Dan", day.DateOnly()).Open();
    if (q.Next()) sold = FloatOf(q.Get("LotOdp"));
  }
  FreeQuantityResult result;
  result.quantity = stock - sold;
  result.message = FormatMessage(ec::FreeQuantityShort.text,
                                 {NumberText(result.quantity), FormatDateTime("dd.mm.yyyy", day)});
  return result;
}

// known is false for a missing package, a null IDPOG, 0 or -1. In the -1 case, -1 is still
// returned.
int64_t TNETNRCBODM::PackageContract(int64_t idNetPaket, bool& known) {
  data::db::Query q(DM()->dbKiv(), "SELECT IDPOG FROM NETPAKET WHERE IDNETPAKET = :IDNETPAKET");
  q.Set("IDNETPAKET", idNetPaket).Open();
  known = false;
  if (!q.Next() || q.Get(size_t{0}).IsNull()) return 0;
  const int64_t idPog = q.Get(size_t{0}).AsInt();
  known = idPog != 0 && idPog != -1;
  return idPog;
}

// False when the package has no known contract. krt receives the KRT of the first matching
// position only when a pointer is given.
bool TNETNRCBODM::ContractHasFundPosition(int64_t idNetPaket, int64_t sfVp, std::string* krt) {
  bool known = false;
  const int64_t idPog = PackageContract(idNetPaket, known);
  if (!known) return false;
  data::db::Query q(DM()->dbKiv(),
                    "SELECT KRT FROM POS WHERE IDPOG = :IDPOG AND SFPOS = 'S' AND SFVP = :SFVP");
  q.Set("IDPOG", idPog).Set("SFVP", sfVp).Open();
  if (!q.Next()) return false;
  if (krt) *krt = TextOf(q.Get(size_t{0}));
  return true;
}

void TNETNRCBODM::CheckPriceStep(int64_t sfVp, double price, DateTime day) {
  data::db::Connection& db = DM()->dbKiv();
  // Only a listing valid on the day is considered. The price step is enforced only when that
  // listing's market id is 8; any other market, or no listing at all, returns without a check.
  data::db::Query market(
      db,
      "SELECT K.SfTrg, T.SfTrz, S.SfGlvEnt FROM KTC K JOIN SFVP S ON S.SfVp = K.SfVp JOIN TRG T ON "
      "T.SfTrg = K.SfTrg JOIN VPKRO V ON V.SfVp = K.SfVp AND V.SfTrgVrd = K.SfTrg AND V.Dan <= "
      ":Dan "
      "WHERE K.SfVp = :SfVp AND K.Dan <= :Dan AND (K.DanPrk > :Dan OR K.DanPrk IS NULL)");
  market.Set("Dan", day.DateOnly()).Set("SfVp", sfVp).Open();
  if (!market.Next() || IntOf(market.Get("SfTrg")) != 8) return;
  const bool percent = TextOf(market.Get("SfGlvEnt")) == "%";
  // The market query is closed before the step query opens on the same connection.
  market.Close();
  data::db::Query step(
      db,
      "SELECT Korak FROM KTCKORAK WHERE TipGlvEnt = :Tip AND TcjOd <= :Tcj AND (VeljaDoInc IS NULL "
      "OR VeljaDoInc >= :Dan) ORDER BY TcjOd DESC");
  step.Set("Tip", percent ? "%" : "V").Set("Tcj", price).Set("Dan", day.DateOnly()).Open();
  const std::string priceText = NumberText(price);
  if (!step.Next() || step.Get(size_t{0}).IsNull())
    throw RadodError(ec::PriceStepMissing, {FormatDateTime("dd.mm.yyyy", day), priceText});
  const double korak = step.Get(size_t{0}).AsFloat();
  const std::string unit = percent ? "%" : "EUR";
  // Test (1) refuses prices with more decimals than the step, e.g. 10.005 against 0.01 (3 places
  // against 2).
  if (DecimalPlaces(price) > DecimalPlaces(korak))
    throw RadodError(ec::PriceStepMismatch, {priceText, NumberText(korak), unit, " (1)"});
  // The tiny addend lifts a quotient that floating point leaves just under a whole number. For
  // example, 10.05 / 0.05 becomes 201.0000000001 and passes, while 10.03 / 0.05 = 200.6 fails test
  // (2).
  const double q = price / korak + 0.0000000001;
  if (q - std::floor(q) >= 0.00000001)
    throw RadodError(ec::PriceStepMismatch, {priceText, NumberText(korak), unit, " (2)"});
}

void TNETNRCBODM::ComputeFundCommission(const std::string& sfVln) {
  const int64_t sfVp = IntOf(tNETNRC_.Get("SFVP"));
  const int decimals = CurrencyDecimals(sfVp);
  const double vrdNrc = FloatOf(tNETNRC_.Get("VRDNRC")), pvzPrj = FloatOf(tNETNRC_.Get("PVZPRJ"));
  // VRDNRC includes a commission of PVZPRJ percent. For example, 1000 at 2% with 2 decimals gives
  // 1000*100/102 = 980.39 invested and 19.61 commission.
  const double invVrdNrc =
      numeric::RoundToMultiple(1.0 / std::pow(10.0, decimals), vrdNrc * 100 / (pvzPrj + 100));
  const double commission = numeric::RoundToMultiple(0.01, vrdNrc - invVrdNrc);
  tNETNRC_.Set("INVVRDNRC", invVrdNrc);
  data::db::Query q(DM()->dbKiv(), "SELECT SFVLTNMN FROM SFVP WHERE SFVP = :SFVP");
  q.Set("SFVP", sfVp).Open();
  if (!q.Next()) throw RadodError(ec::WarningVPNOtFound);
  const DateTime today = Clock::Today();
  // The commission is converted with today's rate for the security's currency. After the euro
  // changeover the rate is first converted, and the result is rounded to cents.
  double rate = currencies_->ExchangeRate(sfVln, TextOf(q.Get(size_t{0})), today);
  const settings::TEuroChangeover& euro = settings::EuroChangeover();
  if (euro.OnOrAfterChangeover(today)) rate = euro.ConvertRate(today, rate);
  tNETNRC_.Set("PVZPRJVRD", numeric::RoundToMultiple(0.01, rate * commission));
}

// Runs inside SaveOrder's edit, checking in the order of the numbered blocks and raising at the
// first failure. Along the way it also fills derived columns: TXTNSL, SFNRCPGJ, SFNRCTCJ,
// SFNRCTRM, LOT, STNRCINT, SFRCN, BEKLAVZULAID, and the R account fields.
void TNETNRCBODM::RunChecks(const data::DataSet& request, const std::string& trans) {
  data::pool::TDM& dm = *DM();
  data::db::Connection& db = dm.dbKiv();
  const int64_t idNetPaket = IntOf(tNETNRC_.Get("IDNETPAKET"));
  const int64_t idNetNrc = IntOf(tNETNRC_.Get("IDNETNRC"));
  auto accessionOrders = [&](int64_t sfVp) {
    data::db::Query q(db,
                      "SELECT COUNT(*) FROM NETNRC WHERE IdNetPaket = :IdNetPaket AND Transakcija "
                      "= 'I' AND SfVp = "
                      ":SfVp AND IdNetNrc <> :IdNetNrc");
    q.Set("IdNetPaket", idNetPaket).Set("SfVp", sfVp).Set("IdNetNrc", idNetNrc).Open();
    return q.Next() ? IntOf(q.Get(size_t{0})) : 0;
  };
  // 16, 17
  if (In(trans, {"O", "I"}) && Trim(TextOf(tNETNRC_.Get("TXTNSL"))).empty())
    tNETNRC_.Set("TXTNSL", Value());
  const int64_t sfVp = IntOf(tNETNRC_.Get("SFVP"));
  if (trans == "I") {
    if (sfVp == 0) throw RadodError(ec::WarningVPNotSelected);
    if (accessionOrders(sfVp) > 0) throw RadodError(ec::WarningPristopnaIzjava1);
    std::string krt;
    if (ContractHasFundPosition(idNetPaket, sfVp, &krt))
      throw RadodError(ec::WarningPristopnaIzjava2, {krt});
  } else {
    // Q, C and R may have no security. S, Q, C and R may have a LOT of 0 or less.
    if (sfVp == 0 && !In(trans, {"Q", "C", "R"})) throw RadodError(ec::WarningVPNotSelected);
    if (FloatOf(tNETNRC_.Get("LOT")) <= 0 && !In(trans, {"S", "Q", "C", "R"}))
      throw RadodError(ec::WarningStevLot0);
  }
  // 18
  if (trans == "S") {
    if (FloatOf(tNETNRC_.Get("VRDNRC")) <= 0) throw RadodError(ec::WarningVredNrc);
    if (FloatOf(tNETNRC_.Get("PVZPRJ")) < 0) throw RadodError(ec::WarningProv0);
    // The commission is computed only when the request carries SFVLN, and it uses that rate list.
    if (HasField(request, "SFVLN")) ComputeFundCommission(RequestText(request, "SFVLN"));
    tNETNRC_.Set("SFNRCPGJ", "V");
  }
  // 19
  if (In(trans, {"S", "s"})) {
    tNETNRC_.Set("SFNRCTCJ", "T");
    tNETNRC_.Set("SFNRCTRM", "O");
    if (!tNETNRC_.Get("LOT").IsNull())
      tNETNRC_.Set("LOT", FundUnitQuantity(tNETNRC_.Get("LOT").AsFloat()));
    if (accessionOrders(sfVp) == 0 && !ContractHasFundPosition(idNetPaket, sfVp, nullptr))
      throw RadodError(ec::WarningPristopnaIzjava3);
  }
  // 20
  if (trans == "X") {
    const int64_t sfVp2 = IntOf(tNETNRC_.Get("SFVP2"));
    if (sfVp2 == 0) throw RadodError(ec::WarningVPNakupNotSelected);
    if (sfVp2 == sfVp) throw RadodError(ec::WarningVPNakupProdaja);
  }
  // 21
  if (TextOf(tNETNRC_.Get("SFNRCTCJ")) == "L") {
    // A limit order needs a positive price that fits the market's step on today's date.
    const double price = FloatOf(tNETNRC_.Get("GLVTCJ"));
    if (price <= 0) throw RadodError(ec::WarningCena0);
    CheckPriceStep(sfVp, price, Clock::Today());
  }
  // 22
  if (TextOf(tNETNRC_.Get("SFNRCTRM")) == "T") {
    settings::TINISETBODM iniSet(&dm);
    const int days = dm.GetVpVeljavnost(sfVp, iniSet.XetraT7_80(), iniSet.XetraT7_SfTrgSIENTER());
    const Value rok = tNETNRC_.Get("ROK");
    const DateTime today = Clock::Today();
    // ROK may never lie before today. When SfApp is P it also may not pass today plus days minus
    // 1; for example, with 30 days the last allowed day is today + 29.
    if (rok.IsNull() || rok.AsDateTime().DateOnly() < today ||
        (dm.SfApp == "P" && rok.AsDateTime().DateOnly() > today.AddDays(days - 1)))
      throw RadodError(ec::WarningRokVeljavnosti, {std::to_string(days)});
    const settings::TEuroChangeover& euro = settings::EuroChangeover();
    const Value vneseno = tNETNRC_.Get("VNESENO");
    // An order entered before the changeover day may not run to or past that day.
    if (!vneseno.IsNull() && vneseno.AsDateTime() < euro.DanOd && rok.AsDateTime() >= euro.DanOd)
      throw RadodError(ec::TermBeyondChangeover);
  }
  // 23
  if (In(TextOf(tNETNRC_.Get("SFNRCPGJ")), {"P", "m"})) {
    // For P and m, LOTMIN must be positive and LOT may not be smaller than it.
    const double lotMin = FloatOf(tNETNRC_.Get("LOTMIN"));
    if (lotMin <= 0) throw RadodError(ec::WarningMinStLot0);
    if (FloatOf(tNETNRC_.Get("LOT")) < lotMin) throw RadodError(ec::WarningMinStLot);
  }
  // 24
  if (trans == "N" && FloatOf(tNETNRC_.Get("AVANS")) < 0) throw RadodError(ec::WarningAvans0);
  // 25
  if (trans == "b") {
    if (IntOf(tNETNRC_.Get("SFOSB2")) == 0) throw RadodError(ec::ErrorSelectKomitent);
    if (IntOf(tNETNRC_.Get("IDPOG2")) == 0) throw RadodError(ec::ErrorSelectTrgRac);
  }
  // 26
  if (trans == "-") {
    if (!IsSet(tNETNRC_.Get("STRANKA2"))) throw RadodError(ec::ErrorImePriimek);
    if (!IsSet(tNETNRC_.Get("NASLOV2"))) throw RadodError(ec::ErrorNaslov);
    if (!IsSet(tNETNRC_.Get("KRTKDD"))) throw RadodError(ec::ErrorTrgRac);
    if (IntOf(tNETNRC_.Get("IDCLAN")) == 0) throw RadodError(ec::ErrorSelectClan);
  }
  // 27
  if (In(trans, {"N", "P", "S", "s", "I"}) && Trim(TextOf(tNETNRC_.Get("STNRCINT"))).empty())
    AssignInternalNumber();
  // 28
  const std::string status = TextOf(tNETNRC_.Get("STATUS"));
  // For status P or R, a cash order without an account takes the account that cash order now
  // carries, if it carries one.
  if (In(status, {"P", "R"}) && IntOf(tNETNRC_.Get("IDNETRCN")) != 0 &&
      IntOf(tNETNRC_.Get("SFRCN")) == 0) {
    if (auto account = cashAccounts_->AccountOfCashOrder(IntOf(tNETNRC_.Get("IDNETRCN"))))
      tNETNRC_.Set("SFRCN", *account);
  }
  // 29
  if (In(trans, {"P", "N"}) && TextOf(tNETNRC_.Get("BESTEXEC")) == "D") {
    // The highest clause id of type B is used, or null when there is none.
    data::db::Query q(
        db, "SELECT MAX(KlavzulaId) AS KlavzulaId FROM KLAVZULA WHERE SfTipKlavzule = 'B'");
    q.Open();
    tNETNRC_.Set("BEKLAVZULAID", q.Next() ? q.Get(size_t{0}) : Value());
  }
  if (trans == "R") {
    datapacket::CopyPacketFields(tNETNRC_, request,
                                 {"IBAN", "RCN", "RCNPOO", "MDL", "SKL", "SFOSBBNK", "SFOSBRCN"});
    if (HasField(request, "SFRCNOLD")) {
      const std::string old = RequestText(request, "SFRCNOLD");
      tNETNRC_.Set("SFRCNOLD", Value());
      tNETNRC_.Set("RCNOLD", Value());
      // Only text of the form "R<number>" is used. For example, "R 42" trims to 42, and both old
      // fields are filled only when an RCN row with that id exists; otherwise both stay cleared.
      if (!old.empty() && old[0] == 'R') {
        const int64_t sfRcn = TryParseInt(Trim(old.substr(1))).value_or(0);
        if (sfRcn != 0) {
          data::db::Query q(db, "SELECT RCN FROM RCN WHERE SfRcn = :SfRcn");
          q.Set("SfRcn", sfRcn).Open();
          if (q.Next()) {
            tNETNRC_.Set("SFRCNOLD", sfRcn);
            tNETNRC_.Set("RCNOLD", q.Get(size_t{0}));
          }
        }
      }
    }
  }
}

std::optional<int64_t> TNETNRCBODM::SaveOrder(const data::DataSet& request) {
  // An inactive or empty request returns nothing and changes nothing.
  if (!request.Active() || request.IsEmpty()) return std::nullopt;
  data::pool::TDM& dm = *DM();
  data::db::Connection& db = dm.dbKiv();
  // 1
  const std::optional<int64_t> id = RequestInt(request, "IdNetNrc");
  // A missing or unknown id is an internal error, raised before any edit starts.
  if (!id || !LocateOrder(*id)) throw RadodError(ec::InternalError);
  // 2
  if (RequestText(request, "Status") == "Z" && TextOf(tNETNRC_.Get("STATUS")) != "Z") {
    data::db::Query q(db, "SELECT STATUS FROM NETPAKET WHERE IDNETPAKET = :IDNETPAKET");
    q.Set("IDNETPAKET", IntOf(tNETNRC_.Get("IDNETPAKET"))).Open();
    if (!q.Next()) throw RadodError(ec::InternalError);
    if (TextOf(q.Get(size_t{0})) == "Z") throw RadodError(ec::ErrorPaketObdelan);
  }
  // 3
  const bool hadVneseno = !tNETNRC_.Get("VNESENO").IsNull();
  const Value oldVneseno = tNETNRC_.Get("VNESENO"), oldMillis = tNETNRC_.Get("VNESENOMILLS");
  // The row and its audit entry are written together.
  data::db::TransactionScope transaction(db);
  tNETNRC_.Edit();
  try {
    auto copy = [&](const Names& names) { datapacket::CopyPacketFields(tNETNRC_, request, names); };
    auto trans = [&] { return TextOf(tNETNRC_.Get("TRANSAKCIJA")); };
    // Columns of other transaction types are cleared to null, so changing the type leaves no stale
    // values. trans() re-reads the row on each call and therefore sees the Transakcija copied just
    // before.
    auto copyFor = [&](std::initializer_list<const char*> codes, const Names& names) {
      if (In(trans(), codes))
        copy(names);
      else
        for (const std::string& name : names) tNETNRC_.Set(name, Value());
    };
    // 4
    copy({"IdNetNrc", "Vneseno", "IdNetPaket", "Transakcija", "Status", "IdNrc", "StNrc", "Opomba",
          "SfVp", "Lot", "Dan", "OpombaC", "SfPri", "SfPro", "BestExec", "DateSKL", "DatePRV"});
    // A blank Dan in the request defaults DAN to today.
    if (Trim(RequestText(request, "Dan")).empty()) tNETNRC_.Set("DAN", Clock::Today());
    // 5
    copyFor({"N", "P", "Q", "C"}, {"SfNrcTcj", "SfNrcTrm", "SfNrcPgj", "IdPogPsr"});
    copyFor({"N", "P"}, {"SfTrg"});
    // 6
    if (In(trans(), {"N", "P"}) && TextOf(tNETNRC_.Get("BESTEXEC")) == "N") {
      const int64_t sfTrg = IntOf(tNETNRC_.Get("SFTRG"));
      if (sfTrg == 0) throw RadodError(ec::NoSfTrg);
      data::db::Query q(db, "SELECT T.SfDrzTrg FROM TRG T WHERE T.SfTrg = :SfTrg");
      q.Set("SfTrg", sfTrg).Open();
      const bool domestic = q.Next() && TextOf(q.Get(size_t{0})) == "S";
      if (!domestic && IntOf(tNETNRC_.Get("IDPOGPSR")) == 0) throw RadodError(ec::NoIdPogPsr);
    }
    // 7
    auto dateOrToday = [&](const char* requestName, const char* column) {
      // Acts only when the request carries the field; blank or unparsable text becomes today. Note
      // that DATESPRV from the request feeds column DATEPRV.
      if (!HasField(request, requestName)) return;
      const std::optional<DateTime> parsed = ParseDateTime(Trim(RequestText(request, requestName)));
      tNETNRC_.Set(column, parsed ? *parsed : Clock::Today());
    };
    dateOrToday("DATESKL", "DATESKL");
    dateOrToday("DATESPRV", "DATEPRV");
    if (!Trim(RequestText(request, "Transakcija")).empty()) copy({"Transakcija"});
    // 8
    if (dm.SfApp == "P") {
      // When SfApp is P, the entry time is restamped with server time on every save; the later
      // block may put the original back.
      const DatabaseTime now = DatabaseTimeWithMillis(db);
      tNETNRC_.Set("VNESENO", now.full);
      tNETNRC_.Set("VNESENOMILLS", now.millis);
    } else if (dm.SfApp == "X") {
      tNETNRC_.Set("DAN", Clock::Today());
    }
    // 9
    if (!RequestText(request, "GlvTcj").empty() &&
        !In(RequestText(request, "SfNrcTcj"), {"O", "T", "p"}))
      copy({"GlvTcj"});
    if (!RequestText(request, "GlvTcjLim").empty()) copy({"GlvTcjLim"});
    if (!RequestText(request, "GlvTcjIce").empty()) copy({"GlvTcjIce"});
    // 10
    if (TextOf(tNETNRC_.Get("SFNRCTRM")) == "O" && Trim(RequestText(request, "Rok")).empty()) {
      settings::TINISETBODM iniSet(&dm);
      const bool xetra80 = iniSet.XetraT7_80();
      const int64_t siEnter = iniSet.XetraT7_SfTrgSIENTER();
      const int64_t sfVp = IntOf(tNETNRC_.Get("SFVP"));
      // An unlimited security gets a fixed far date. Otherwise ROK is DAN plus days minus 1; for
      // example, 5 days from day D gives D + 4.
      if (xetra80 && dm.IsUnlimitedVp(sfVp, siEnter)) {
        tNETNRC_.Set("ROK", DateTime::FromDate(2999, 12, 31));
      } else {
        const int days = dm.GetVpVeljavnost(sfVp, xetra80, siEnter);
        const Value dan = tNETNRC_.Get("DAN");
        const DateTime base = dan.IsNull() ? Clock::Today() : dan.AsDateTime().DateOnly();
        tNETNRC_.Set("ROK", base.AddDays(days - 1));
      }
    } else if (TextOf(tNETNRC_.Get("SFNRCTRM")) == "T") {
      // A T term takes Rok straight from the request; any other term clears ROK.
      copy({"Rok"});
    } else {
      tNETNRC_.Set("ROK", Value());
    }
    // 11
    if (In(TextOf(tNETNRC_.Get("SFNRCPGJ")), {"P", "m"}))
      copy({"LotMin"});
    else
      tNETNRC_.Set("LOTMIN", Value());
    copyFor({"P"}, {"Ptz"});
    // The account columns apply to N, P, T, S, s, Q and C, and are cleared for every other type.
    copyFor({"N", "P", "T", "S", "s", "Q", "C"}, {"SfRcn", "IdNetRcn"});
    copyFor({"N", "S"}, {"Avans", "SfVltAvans"});
    if (dm.SfApp == "P") copyFor({"N", "S"}, {"SfVlt"});
    copyFor({"S"}, {"VrdNrc", "PvzPrj"});
    // 12
    copyFor({"y", "Y"}, {"Stranka", "Naslov", "Mts", "Obr", "Glv", "DanDos", "Stranka3", "Naslov3",
                         "Mts3", "SfOsbDns", "PDos", "SfVlt", "TIPINX"});
    copyFor({"y", "Y", "-", "p"}, {"Stranka2", "Naslov2", "Mts2"});
    copyFor({"b", "o"}, {"IdPog2", "SfOsb2"});
    copyFor({"-", "p"}, {"Lastni", "Dvs", "KrtKdd", "IdClan"});
    // 13
    {
      data::db::Query q(db, "select TXTNSL from NETPAKET where IDNETPAKET=:IDNETPAKET");
      q.Set("IDNETPAKET", IntOf(tNETNRC_.Get("IDNETPAKET"))).Open();
      // A non-empty text on the package overrides the order's TXTNSL; an empty package text keeps
      // it.
      if (q.Next() && !TextOf(q.Get(size_t{0})).empty()) tNETNRC_.Set("TXTNSL", q.Get(size_t{0}));
    }
    // 14
    copyFor({"O"}, {"SfBnt", "SfBntLezTT"});
    copyFor({"X"}, {"SfVP2"});
    // 15
    if (TextOf(tNETNRC_.Get("STATUS")) == "Z") {
      // A Z order needs a non-blank OPOMBAC and skips every check in RunChecks.
      if (Trim(TextOf(tNETNRC_.Get("OPOMBAC"))).empty()) throw RadodError(ec::ErrorOpomba);
    } else {
      RunChecks(request, trans());
    }
    // 30
    copy({"SfTrx"});
    // 31
    if (hadVneseno && TextOf(tNETNRC_.Get("STATUS")) == "P") {
      // An order that had an entry time and is now P keeps its original time and milliseconds,
      // undoing the restamp above.
      tNETNRC_.Set("VNESENO", oldVneseno);
      tNETNRC_.Set("VNESENOMILLS", oldMillis);
    }
    // 32
    tNETNRC_.Post();
    transaction.Commit();
  } catch (...) {
    tNETNRC_.Cancel();
    throw;
  }
  // Locating again after commit leaves the table on the saved row for the caller.
  if (!LocateOrder(*id)) throw RadodError(ec::InternalError);
  return *id;
}

}  // namespace radod::domain::orders
