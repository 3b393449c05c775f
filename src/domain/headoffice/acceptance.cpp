// Acceptance and refusal of orders and rights of third parties, and the package save and
// finish of the head office, each call one transaction.
#include "domain/headoffice/acceptance.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/db/transaction_scope.h"
#include "domain/accounts/net_rcn_bodm.h"
#include "domain/clients/kat_osb_bodm.h"
#include "domain/contracts/pog_bodm.h"
#include "domain/contracts/pog_bon_bodm.h"
#include "domain/contracts/pos_bodm.h"
#include "domain/headoffice/request_fields.h"
#include "domain/headoffice/transaction_codes.h"
#include "domain/orders/net_nrc_bodm.h"
#include "domain/orders/net_paket_bodm.h"
#include "domain/orders/row_values.h"
#include "domain/persons/package_acceptance.h"
#include "settings/process_settings.h"

namespace radod::domain::headoffice {
namespace {

using data::Value;
using orders::IntOf;
using orders::RequestOf;
using orders::TextOf;

// Confirmed for orders that go to the market, executed for every other one.
std::string AcceptedStatus(const std::string& code) {
  // Only the seven listed codes give "P", and any other code gives "R", the empty code included.
  // The match is case-sensitive: "S" and "s" are both listed, but "n" gives "R" while "N" gives
  // "P".
  return IsOneOf(code, {"N", "P", "S", "s", "X", "Q", "C"}) ? "P" : "R";
}

// Every line break (CR LF, CR or LF) as "|#", as the contract keeps its address.
std::string OneLineAddress(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      // A CR directly followed by LF is taken as one break, so "a\r\nb" becomes "a|#b" and not
      // "a|#|#b". A CR at the very end still gives one "|#".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "|#";
    } else if (text[i] == '\n') {
      out += "|#";
    } else {
      out += text[i];
    }
  }
  return out;
}

// An absent text, or a trimmed text that TryParseInt cannot read, gives 0. Callers therefore
// cannot tell a missing id from the id 0.
int64_t NumberOr0(const std::optional<std::string>& text) {
  return text ? TryParseInt(Trim(*text)).value_or(0) : 0;
}

// An absent text becomes a null value, not empty text. Since PresentText treats whitespace-only
// fields as absent, a blank request field is written as null.
Value TextOrNull(const std::optional<std::string>& text) { return text ? Value(*text) : Value(); }

}  // namespace

// dm is held by reference, so the connection module must outlive this object; the rights module is
// owned from here on.
HeadOfficeAcceptance::HeadOfficeAcceptance(data::pool::TDM& dm,
                                           std::unique_ptr<rights::HeadOfficeRights> rights,
                                           StepLog log)
    : dm_(dm), rights_(std::move(rights)), log_(std::move(log)) {}

void HeadOfficeAcceptance::ChangeTransactionStatus(const std::string& action,
                                                   const data::DataSet& request) {
  // The action is checked before the transaction opens, so an unknown action writes nothing.
  if (action != "ACCEPT" && action != "REFUSE") throw RadodError(ec::InternalError);
  data::db::TransactionScope transaction(dm_.dbKiv());
  InternalChangeTransactionStatus(action == "ACCEPT", request);
  // Commit is reached only when the whole decision returns without throwing.
  transaction.Commit();
}

void HeadOfficeAcceptance::InternalChangeTransactionStatus(bool accept,
                                                           const data::DataSet& request) {
  // END is written from the destructor, so it is also logged when a step throws and the stack
  // unwinds.
  struct Steps {
    const StepLog& log;
    explicit Steps(const StepLog& l) : log(l) {
      if (log) log("START");
    }
    ~Steps() {
      if (log) log("END");
    }
  } steps(log_);
  Progress progress;
  // A right's request starts with code "3". When the request also names an order, OrderPart
  // overwrites the code with the order's TRANSAKCIJA, so RightsPart then sees the order's code. A
  // right on its own never takes the "O" branch of RightsPart.
  if (PresentText(request, "IdNetPT")) progress.code = "3";
  if (PresentText(request, "IdNetNrc")) OrderPart(accept, request, progress);
  if (PresentText(request, "IdNetPT")) RightsPart(accept, request, progress);
  // This runs after both parts, and only when AcceptOrder deferred it for a code outside its
  // immediate list. The package used is the order's.
  if (progress.applyDeferred) persons::ApplyPackageAccountsAndPersons(dm_, progress.idNetPaket);
}

void HeadOfficeAcceptance::OrderPart(bool accept, const data::DataSet& request,
                                     Progress& progress) {
  orders::TNETNRCBODM orders(&dm_);
  // A missing IdNetNrc becomes 0.
  const int64_t idNetNrc = NumberOr0(PresentText(request, "IdNetNrc"));
  if (!orders.LocateOrder(idNetNrc)) throw RadodError(ec::InternalError);
  // The code and the package come from the stored order, not from the request.
  progress.code = TextOf(orders.FieldValue("TRANSAKCIJA"));
  progress.idNetPaket = IntOf(orders.FieldValue("IDNETPAKET"));
  if (accept) {
    AcceptOrder(request, progress);
    return;
  }
  orders::TNETPaketBODM packages(&dm_);
  // Refusing an account opening rejects the package's orders, with the note OpombaC. Any other
  // refusal marks only this order "Z". In both cases the package summary is refreshed.
  if (progress.code == "O")
    packages.RejectOrders(progress.idNetPaket, PresentText(request, "OpombaC").value_or(""));
  else
    orders.SaveOrder(WithValues(request, {{"Status", Value("Z")}}));
  packages.RefreshSummary(progress.idNetPaket, false);
}

void HeadOfficeAcceptance::AcceptOrder(const data::DataSet& request, Progress& progress) {
  const std::string& code = progress.code;
  const std::optional<std::string> sfBnt = PresentText(request, "SfBnt");
  std::optional<std::string> sfBntTT;
  TPOGBODM contracts(&dm_);
  // 1
  if (code == "O") {
    // An opening needs the KDD account number and a tariff. The same tariff is copied into
    // sfBntTT, so step 7 uses it for both the "D" and the "T" tariff rows.
    const std::optional<std::string> krtKdd = PresentText(request, "PogKrtKDD");
    if (!krtKdd) throw RadodError(ec::WarningKDDStev);
    if (!sfBnt) throw RadodError(ec::WarningBNTMissing);
    sfBntTT = sfBnt;
    // An existing contract with this KDD number stops the opening before anything is written.
    if (contracts.LocatePogKrtKDD(*krtKdd)) throw RadodError(ec::WarningTrgRacExists);
  }
  // 2
  orders::TNETPaketBODM packages(&dm_);
  if (!packages.LocatePaket(progress.idNetPaket)) throw RadodError(ec::InternalError);
  auto stored = [&](const char* column) { return packages.FieldValue(column); };
  const Value sfOsb = stored("SFOSB"), krt = stored("KRT"), sfDjv = stored("SFDJV");
  const Value pogDmc = stored("POGDMC"), pogTT = stored("POGTT"), sfOrg = stored("SFORG");
  const Value usr = stored("USR"), sfPri = stored("SFPRI"), sfPro = stored("SFPRO");
  const Value brkPoo = stored("BRKPOO"), sfPog = stored("SFPOG");
  // A null IdPog becomes 0. The value -1 marks a contract still to be created for codes S, s and
  // I, as tested in step 3.
  int64_t idPog = stored("IDPOG").IsNull() ? 0 : IntOf(stored("IDPOG"));
  // 3
  orders::TNETNRCBODM orders(&dm_);
  if (!orders.LocateOrder(NumberOr0(PresentText(request, "IdNetNrc"))))
    throw RadodError(ec::InternalError);
  int64_t createdIdPog = 0;
  if (code == "O" || (IsOneOf(code, {"S", "s", "I"}) && idPog == -1)) {
    createdIdPog = contracts.CreatePog(RequestOf({
        {"KrtKDD", TextOrNull(PresentText(request, "PogKrtKDD"))},
        {"SfDjv", sfDjv},
        {"PogDMC", pogDmc},
        {"PogTT", pogTT},
        {"SfOsb", sfOsb},
        {"TxtNsl", Value(OneLineAddress(TextOf(orders.FieldValue("TXTNSL"))))},
        {"Krt", krt},
        {"SfBnt", TextOrNull(sfBnt)},
        {"SfBntTT", TextOrNull(sfBntTT)},
        {"Opomba", orders.FieldValue("OPOMBA")},
        {"KrtBis", Value("")},
        {"SfOrg", sfOrg},
        {"Usr", usr},
        {"BrkPoo", brkPoo},
        {"SfPog", sfPog},
    }));
    // Only a positive new id is stored on the package and used from here on. Otherwise idPog keeps
    // the value read from the package (such as -1), and steps 8 and 9 then throw.
    if (createdIdPog > 0) {
      packages.SavePaket(
          RequestOf({{"IdNetPaket", Value(progress.idNetPaket)}, {"IdPog", Value(createdIdPog)}}),
          "");
      idPog = createdIdPog;
    }
  }
  // 4
  const data::DataSet saved =
      WithValues(request, {{"Status", Value(AcceptedStatus(code))},
                           {"Dan", Value(FormatDateTime("dd.mm.yyyy", Clock::Today()))},
                           {"SfBnt", TextOrNull(sfBnt)}});
  // 5
  if (IsOneOf(code, {"N", "P", "T", "S", "s", "X"}))
    persons::ApplyPackageAccountsAndPersons(dm_, progress.idNetPaket);
  else
    progress.applyDeferred = true;
  // 6
  orders.SaveOrder(saved);
  // The order is located again after the save, because steps 8 and 9 read its stored fields; a row
  // not found again is an internal error.
  if (!orders.LocateOrder(NumberOr0(PresentText(request, "IdNetNrc"))))
    throw RadodError(ec::InternalError);
  // 7
  if (code == "O" && createdIdPog > 0) {
    TPOGBONBODM tariffs(&dm_);
    // A "D" tariff row is added when PogDMC is "D". When PogTT is "D", a "T" row is added, plus an
    // "L" row for a non-zero custody tariff. A tariff text that cannot be parsed becomes 0.
    if (TextOf(pogDmc) == "D") tariffs.AddPogBon(createdIdPog, "D", NumberOr0(sfBnt));
    if (TextOf(pogTT) == "D") {
      tariffs.AddPogBon(createdIdPog, "T", NumberOr0(sfBntTT));
      const int64_t custody = NumberOr0(PresentText(request, "SfBntLezTT"));
      if (custody != 0) tariffs.AddPogBon(createdIdPog, "L", custody);
    }
    TKatOsbBODM(&dm_).SaveKatOsb(RequestOf(
        {{"SfOsb", sfOsb}, {"IdPog", Value(createdIdPog)}, {"SfPri", sfPri}, {"SfPro", sfPro}}));
  }
  // 8
  if (code == "I") {
    if (idPog <= 0) throw RadodError(ec::WarningPogNotCreated);
    const int64_t sfVp = IntOf(orders.FieldValue("SFVP"));
    contracts::TPOSBODM positions(&dm_);
    // A position of kind "S" in the order's security is added only when none exists, so repeated
    // acceptance does not add it twice.
    if (!positions.LocatePosOfSecurity(idPog, "S", sfVp))
      positions.AddPos(RequestOf({{"IdPog", Value(idPog)},
                                  {"SfPos", Value("S")},
                                  {"SfVP", Value(sfVp)},
                                  {"Krt", orders.FieldValue("STNRCINT")}}));
  }
  // 9
  if (code == "R") {
    if (idPog <= 0) throw RadodError(ec::WarningPogNotCreated);
    accounts::NewContractAccount account;
    account.idPog = idPog;
    account.sfRcnOld = IntOf(orders.FieldValue("SFRCNOLD"));
    // Whether items are kept comes from the process settings, not from the order.
    account.keepItems = settings::IniSet().Racuni_36573_BrezMenjave;
    account.sfOsb = IntOf(orders.FieldValue("SFOSBRCN"));
    account.rcnPoo = TextOf(orders.FieldValue("RCNPOO"));
    account.sfOsbBnk = IntOf(orders.FieldValue("SFOSBBNK"));
    account.skl = TextOf(orders.FieldValue("SKL"));
    account.mdl = TextOf(orders.FieldValue("MDL"));
    account.rcn = TextOf(orders.FieldValue("RCN"));
    account.iban = TextOf(orders.FieldValue("IBAN"));
    accounts::TNETRCNBODM(&dm_).ChangeContractAccount(account);
  }
}

void HeadOfficeAcceptance::RightsPart(bool accept, const data::DataSet& request,
                                      Progress& progress) {
  const int64_t idNetPt = NumberOr0(PresentText(request, "IdNetPT"));
  // A right is located by IdNetPT, and one that is not found is an internal error.
  const std::optional<rights::PendingRight> right = rights_->Locate(idNetPt);
  if (!right) throw RadodError(ec::InternalError);
  orders::TNETPaketBODM packages(&dm_);
  if (!accept) {
    // A refusal mirrors OrderPart: an opening rejects the orders of the right's package, and
    // anything else marks the right "Z". The summary refresh here passes true where OrderPart
    // passes false.
    if (progress.code == "O")
      packages.RejectOrders(right->idNetPaket, PresentText(request, "OpombaC").value_or(""));
    else
      rights_->Refuse(WithValues(request, {{"Status", Value("Z")}}));
    packages.RefreshSummary(right->idNetPaket, true);
    return;
  }
  // Acceptance uses the package named in the request, not the right's own package. That package's
  // USR is passed as the accepting user.
  const int64_t idNetPaket = NumberOr0(PresentText(request, "IdNetPaket"));
  if (!packages.LocatePaket(idNetPaket)) throw RadodError(ec::InternalError);
  rights_->Accept(idNetPt, idNetPaket, WithValues(request, {{"Status", Value("R")}}),
                  TextOf(packages.FieldValue("USR")));
}

PendingOutcome HeadOfficeAcceptance::AcceptPendingOrders(int64_t idNetPaket) {
  // The outcome starts out blocked by "NETNRC" and is freed only by the two cases below.
  PendingOutcome outcome{false, "NETNRC"};
  std::vector<std::pair<int64_t, std::string>> pending;
  {
    // Orders in status "V" are read in entry order (VNESENO, then id) and accepted in that order.
    data::db::Query q(dm_.dbKiv(),
                      "SELECT IDNETNRC, TRANSAKCIJA FROM NETNRC WHERE IDNETPAKET = :IDNETPAKET AND "
                      "STATUS = 'V' ORDER BY VNESENO, IDNETNRC");
    q.Set("IDNETPAKET", idNetPaket).Open();
    while (q.Next()) pending.emplace_back(IntOf(q.Get(size_t{0})), TextOf(q.Get(size_t{1})));
  }
  bool openingPending = false;
  for (const auto& order : pending) openingPending = openingPending || order.second == "O";
  // For example, pending [N, P] are both accepted and the save may go on. Pending [N, O] are not
  // accepted at all, and the outcome stays blocked by "NETNRC".
  if (!pending.empty() && !openingPending) {
    for (const auto& order : pending)
      InternalChangeTransactionStatus(true, RequestOf({{"IdNetNrc", Value(order.first)}}));
    outcome = {true, ""};
  } else if (pending.empty()) {
    data::db::Query q(
        dm_.dbKiv(), "SELECT COUNT(*) FROM NETNRC WHERE IDNETPAKET = :IDNETPAKET AND STATUS = 'O'");
    q.Set("IDNETPAKET", idNetPaket).Open();
    // With nothing pending, the save may go on only when the count query answers zero orders in
    // status "O". A query that gives no row keeps the block.
    if (q.Next() && IntOf(q.Get(size_t{0})) == 0) outcome = {true, ""};
  }
  // A pending account opening stops the save on its own: the rights cannot overrule it.
  if (!outcome.mayContinue) return outcome;
  // The rights are accepted inside their own transaction scope.
  data::db::TransactionScope rightsStep(dm_.dbKiv());
  try {
    const std::vector<rights::PendingRight> rights = rights_->Pending(idNetPaket);
    for (const rights::PendingRight& right : rights)
      if (!right.nacinObracunaSto.empty() && right.nacinObracunaSto != "0") return {false, "PT"};
    for (const rights::PendingRight& right : rights)
      InternalChangeTransactionStatus(
          true, RequestOf({{"IdNetPT", Value(right.idNetPt)}, {"IdNetPaket", Value(idNetPaket)}}));
  } catch (const std::exception&) {
    // Any failure while accepting rights is not passed on. It rolls back this scope and answers
    // "PT", which ChangeOrderStatus turns into WarningPTConfirm.
    rightsStep.Rollback();
    return {false, "PT"};
  }
  rightsStep.Commit();
  return {true, ""};
}

void HeadOfficeAcceptance::ChangeOrderStatus(const std::string& action,
                                             const data::DataSet& request) {
  // 1
  std::string status;
  if (action == "SAVE")
    status = "O";
  else if (action == "FINISH")
    status = "Z";
  else
    throw RadodError(ec::InternalError);
  // The package row to save is built before the transaction opens.
  const data::DataSet withStatus = WithValues(request, {{"Status", Value(status)}});
  data::db::TransactionScope transaction(dm_.dbKiv());
  // 2
  const int64_t sfSto = NumberOr0(PresentText(request, "SFSTO"));
  // A positive SFSTO selects the right. Its status becomes "V", the package is neither checked nor
  // saved, and no pending business is accepted.
  const bool forRight = sfSto > 0;
  PendingOutcome outcome;
  if (forRight) {
    rights_->SaveRightStatus(WithValues(request, {{"Status", Value("V")}}));
  } else {
    const int64_t idNetPaket = NumberOr0(PresentText(request, "IdNetPaket"));
    if (!orders::TNETPaketBODM(&dm_).LocatePaket(idNetPaket)) throw RadodError(ec::InternalError);
    outcome = AcceptPendingOrders(idNetPaket);
  }
  // 3
  const int64_t idNetPt = NumberOr0(PresentText(request, "IDNETPT"));
  // Upper-case IDNETPT is read here and, when non-zero, gets the service set in either branch,
  // with SFSTO (possibly 0) as the service.
  if (idNetPt != 0) rights_->SetRegisteredService(idNetPt, sfSto);
  // 4
  if (!forRight) {
    // A blocked outcome throws after the steps above ran, so Commit is never reached.
    if (!outcome.mayContinue)
      throw RadodError(outcome.blockingKind == "NETNRC" ? ec::WarningOtvTrgConfirm
                                                        : ec::WarningPTConfirm);
    // Only an unblocked package path saves the package, with status "O" or "Z".
    orders::TNETPaketBODM(&dm_).SavePaket(withStatus, "");
  }
  transaction.Commit();
}

}  // namespace radod::domain::headoffice
