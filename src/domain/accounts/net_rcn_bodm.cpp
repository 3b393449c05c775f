// The cash-account order module: orders of the packages, account choices, and the creation
// of accounts from orders when the head office processes a package.
#include "domain/accounts/net_rcn_bodm.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/db/transaction_scope.h"
#include "data/ids/genid_bodm.h"
#include "data/query/uni_query.h"
#include "domain/accounts/account_lookups.h"
#include "domain/accounts/account_rules.h"
#include "domain/accounts/rcn_bodm.h"
#include "domain/orders/row_values.h"
#include "security/actionlog/action_log_hooks.h"

namespace radod::domain::accounts {

using data::Value;
using orders::IntOf;
using orders::RequestInt;
using orders::RequestText;
using orders::TextOf;

namespace {

// Upper-cases byte by byte. The cast to unsigned char keeps bytes above 0x7F valid arguments for
// std::toupper, and the result keeps the input's length.
std::string Upper(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Runs a one-column query and returns the first row's value, or nullopt when no row comes back.
// Callers add ORDER BY, so among duplicates the lowest id is the one used.
std::optional<int64_t> IdOf(data::db::Connection& db, const std::string& sql,
                            data::db::ParamList params) {
  data::db::Query q(db, sql);
  q.Set(params).Open();
  if (!q.Next()) return std::nullopt;
  return IntOf(q.Get(size_t{0}));
}

// The contract's settlement account, as the contract save sets it.
void SetContractAccount(data::db::Connection& db, int64_t idPog, int64_t sfRcn) {
  data::db::Query q(db, "UPDATE POG SET SfRcn = :SfRcn WHERE IdPog = :IdPog");
  q.Set("SfRcn", sfRcn).Set("IdPog", idPog).Execute();
}

}  // namespace

TNETRCNBODM::TNETRCNBODM(data::pool::TDM* dm) : TBODM(dm), log_(dm) {
  tNETRCN_.SetTableName("NETRCN");
  RegisterDataSet(tNETRCN_);
  // Every post of an order passes this hook. A failing payment-reference check of MDL with SKL
  // aborts the post. An empty RCNPOO becomes "N". A new row without IDNETRCN takes the next value
  // of the NETRCN.IDNETRCN generator, which AddNetRcn reads back after posting. The action log
  // records posts keyed by IDNETRCN.
  tNETRCN_.AddBeforePost([this](data::DataSet& row) {
    if (auto failure = CheckReference(TextOf(row.Get("MDL")), TextOf(row.Get("SKL"))))
      throw RadodError("", *failure);
    if (TextOf(row.Get("RCNPOO")).empty()) row.Set("RCNPOO", "N");
    if (row.State() == data::DataSetState::Insert && row.Get("IDNETRCN").IsNull())
      row.Set("IDNETRCN", data::ids::TGENIDBODM(DM()).NextGenId("NETRCN.IDNETRCN"));
  });
  security::AttachActionLog(tNETRCN_, log_, "IDNETRCN", "NETRCN");
}

TNETRCNBODM::~TNETRCNBODM() = default;

void TNETRCNBODM::OpenTable() {
  // The index is changed only when another one is active. FindKeyRange in LocateNetRcn searches on
  // IDNETRCN.
  if (tNETRCN_.IndexFieldNames() != "IDNETRCN") tNETRCN_.SetIndexFieldNames("IDNETRCN");
  tNETRCN_.OpenFiltered();
}

// Cancelling before the rethrow takes tNETRCN_ out of its insert or edit state, so the next Append
// or Edit in this module starts from a browsing table. The enclosing transaction is left
// uncommitted.
void TNETRCNBODM::PostOrCancel() {
  try {
    tNETRCN_.Post();
  } catch (...) {
    tNETRCN_.Cancel();
    throw;
  }
}

// Opens the table and makes the order with this key the current row of tNETRCN_; false when no row
// has the key.
bool TNETRCNBODM::LocateNetRcn(int64_t idNetRcn) {
  OpenTable();
  return tNETRCN_.FindKeyRange({Value(idNetRcn)});
}

std::string TNETRCNBODM::GetNetRcn(int64_t idNetRcn) {
  data::query::TDMQuery q(&DM()->dbKiv(), "qNetRcn");
  q.SetSQL("SELECT * FROM NETRCN WHERE IdNetRcn = :IDNETRCN");
  q.SetParam("IDNETRCN", idNetRcn);
  q.Open();
  return AccountRowsPacket(*DM(), q, true);
}

std::string TNETRCNBODM::GetNetRcnList(int64_t idNetPaket, const std::string& mark) {
  // A package id of 0 returns an empty packet without querying. Example: mark "D" lists only rows
  // with Prenos = 'D', while an empty mark or "DN" lists every order of the package.
  if (idNetPaket == 0) return {};
  const bool byMark = mark.size() == 1;
  data::query::TDMQuery q(&DM()->dbKiv(), "qNetRcnList");
  q.SetSQL(std::string("SELECT * FROM NETRCN\nWHERE IdNetPaket = :IDNETPAKET\n") +
           (byMark ? "AND Prenos = :PRENOS\n" : "") + "ORDER BY IDNETRCN");
  q.SetParam("IDNETPAKET", idNetPaket);
  if (byMark) q.SetParam("PRENOS", mark);
  q.Open();
  return AccountRowsPacket(*DM(), q, true);
}

std::string TNETRCNBODM::GetNetRcnPooList(int64_t idNetPaket) {
  data::query::TDMQuery q(&DM()->dbKiv(), "qNetRcnPooList");
  q.SetSQL(
      "SELECT * FROM NETRCN\nWHERE IdNetPaket = :IDNETPAKET\nAND RcnPoo = 'D'\nORDER BY IdNetRcn");
  q.SetParam("IDNETPAKET", idNetPaket);
  q.Open();
  return AccountRowsPacket(*DM(), q, true);
}

// Makes current the first order (lowest IdNetRcn) of the package whose Rcn has exactly this text;
// false when none matches.
bool TNETRCNBODM::LocateNetRcnByRcn(const std::string& rcn, int64_t idNetPaket) {
  const auto id = IdOf(DM()->dbKiv(),
                       "SELECT IdNetRcn FROM NETRCN WHERE IdNetPaket = :IDNETPAKET AND Rcn = :RCN "
                       "ORDER BY IdNetRcn",
                       {{"IDNETPAKET", idNetPaket}, {"RCN", rcn}});
  return id && LocateNetRcn(*id);
}

// Makes the package's first order current, whatever its account.
bool TNETRCNBODM::LocatePaketAccount(int64_t idNetPaket) {
  const auto id = IdOf(
      DM()->dbKiv(), "SELECT IdNetRcn FROM NETRCN WHERE IdNetPaket = :IDNETPAKET ORDER BY IdNetRcn",
      {{"IDNETPAKET", idNetPaket}});
  return id && LocateNetRcn(*id);
}

bool TNETRCNBODM::LocateNetRcnBySfRcn(int64_t idNetPaket, int64_t sfRcn) {
  const auto id = IdOf(DM()->dbKiv(),
                       "SELECT IdNetRcn FROM NETRCN WHERE IdNetPaket = :IDNETPAKET AND SfRcn = "
                       ":SFRCN ORDER BY IdNetRcn",
                       {{"IDNETPAKET", idNetPaket}, {"SFRCN", sfRcn}});
  return id && LocateNetRcn(*id);
}

int64_t TNETRCNBODM::AddNetRcn(const data::DataSet& request) {
  const std::string sent = RequestText(request, "Rcn");
  const int64_t idNetPaket = RequestInt(request, "IdNetPaket").value_or(0);
  // The number is stored in its normalised form, which depends on the Rcn4443 setting of DM().
  const std::string stored = NormaliseAccount(sent, DM()->Rcn4443);
  // Two spellings of one number are one account: the stored form is compared too.
  if (LocateNetRcnByRcn(sent, idNetPaket) || LocateNetRcnByRcn(stored, idNetPaket))
    throw RadodError(ec::WarningRacunExists, {sent});
  // The append and the read-back of the generated IDNETRCN happen inside one transaction. An
  // absent IdNetPaket stores 0, an absent or unparsable SfOsbBnk stores null, and an empty RcnPoo
  // is turned into "N" by the hook.
  OpenTable();
  data::db::TransactionScope transaction(DM()->dbKiv());
  tNETRCN_.Append();
  tNETRCN_.Set("IDNETPAKET", idNetPaket);
  const auto bank = RequestInt(request, "SfOsbBnk");
  tNETRCN_.Set("SFOSBBNK", bank ? Value(*bank) : Value());
  tNETRCN_.Set("IBAN", Upper(RequestText(request, "IBAN")));
  tNETRCN_.Set("RCN", stored);
  tNETRCN_.Set("MDL", RequestText(request, "Mdl"));
  tNETRCN_.Set("SKL", RequestText(request, "Skl"));
  tNETRCN_.Set("RCNPOO", RequestText(request, "RcnPoo"));
  PostOrCancel();
  // IDNETRCN is read after Post, when the hook has set it, and before Commit. Relocating after the
  // commit leaves the new order as the current row; failing to find it raises InternalError.
  const int64_t id = IntOf(tNETRCN_.Get("IDNETRCN"));
  transaction.Commit();
  if (!LocateNetRcn(id)) throw RadodError(ec::InternalError);
  return id;
}

int64_t TNETRCNBODM::SaveNetRcn(const data::DataSet& request) {
  // An absent IdNetRcn is looked up as 0. An order that cannot be located raises InternalError
  // before any edit starts.
  const int64_t id = RequestInt(request, "IdNetRcn").value_or(0);
  if (!LocateNetRcn(id)) throw RadodError(ec::InternalError);
  data::db::TransactionScope transaction(DM()->dbKiv());
  tNETRCN_.Edit();
  // Fields the request carries replace the row's; absent ones keep their value.
  for (const char* name : {"IdNetPaket", "SfOsbBnk", "Mdl", "Skl", "RcnPoo"}) {
    if (!orders::HasField(request, name)) continue;
    const std::string text = RequestText(request, name);
    // Upper(name) turns the request name into the column name, e.g. "SfOsbBnk" into "SFOSBBNK".
    // The two numeric fields become null when the value does not parse as an integer; the text
    // fields become null when empty.
    if (std::string(name) == "IdNetPaket" || std::string(name) == "SfOsbBnk") {
      const auto number = RequestInt(request, name);
      tNETRCN_.Set(Upper(name), number ? Value(*number) : Value());
    } else {
      tNETRCN_.Set(Upper(name), text.empty() ? Value() : Value(text));
    }
  }
  // Rcn is normalised with the same setting as in AddNetRcn and IBAN is upper-cased, each only
  // when the request carries it.
  if (orders::HasField(request, "Rcn"))
    tNETRCN_.Set("RCN", NormaliseAccount(RequestText(request, "Rcn"), DM()->Rcn4443));
  if (orders::HasField(request, "IBAN")) tNETRCN_.Set("IBAN", Upper(RequestText(request, "IBAN")));
  PostOrCancel();
  transaction.Commit();
  if (!LocateNetRcn(id)) throw RadodError(ec::InternalError);
  return id;
}

void TNETRCNBODM::DeleteNetRcn(int64_t idNetRcn) {
  data::db::Query q(DM()->dbKiv(), "DELETE FROM NETRCN WHERE IdNetRcn = :IDNETRCN");
  q.Set("IDNETRCN", idNetRcn).Execute();
}

AccountChoices TNETRCNBODM::GetAccountChoices(int64_t idNetPaket, const std::string& idPog) {
  const std::string pog(Trim(idPog));
  // An empty or "-1" contract id means no contract: only the package's orders with SfRcn null are
  // listed, and IDPOG is never bound.
  const bool withContract = !pog.empty() && pog != "-1";
  // RED only sorts the union. Package orders get 3000000000 + IdNetRcn, the contract's settlement
  // account 2000000000 + SfRcn, and its other active accounts 1000000000 + SfRcn. With ORDER BY
  // RED DESC, order 17 (3000000017) comes before settlement account 5 (2000000005), which comes
  // before account 9 (1000000009). IdNetRcn is 0 on account rows and SfRcn is 0 on order rows,
  // which tells the two kinds apart.
  std::string sql =
      "SELECT (3000000000+IdNetRcn) as RED,  0 as SfRcn, IdNetRcn, Rcn, SfOsbBnk, Skl, Mdl, SfRcv, "
      "IBAN \nFROM NETRCN \nWHERE IdNetPaket = :IDNETPAKET \nand SfRcn is null ";
  if (withContract)
    // A contract without a settlement account keeps its other accounts in the list.
    sql +=
        "\nUnion \nSELECT (2000000000+pog.sfRcn) as RED, POG.SFRCN as SfRcn, 0 as IdNetRcn, Rcn, "
        "SfOsbBnk, Skl, Mdl, SfRcv, IBAN \nFROM RCN, POG \nWHERE POG.IdPog = :IDPOG \nand  "
        "RCN.SFRCN = POG.SFRCN \nAND ((RCN.Akt IS NULL) OR (RCN.Akt = 'D')) \nUnion\nSELECT "
        "(1000000000+sfRcn) as RED,  SfRcn, 0 as IdNetRcn, Rcn, SfOsbBnk, Skl, Mdl, SfRcv, IBAN "
        "\nFROM RCN\nWHERE IdPog = :IDPOG \nAND ((Akt IS NULL) OR (Akt = 'D')) \nAND sfrcn <> "
        "COALESCE((SELECT sfrcn FROM pog WHERE POG.IdPog = :IDPOG), 0) ";
  data::query::TDMQuery q(&DM()->dbKiv(), "qAccountChoices");
  q.SetSQL("SELECT SfRcn, IdNetRcn, SfRcv, Rcn, SfOsbBnk, Skl, Mdl, IBAN FROM (\n" + sql +
           "\n) CHOICES\nORDER BY RED DESC");
  q.SetParam("IDNETPAKET", idNetPaket);
  // A contract id that does not parse as a number binds 0.
  if (withContract) q.SetParam("IDPOG", TryParseInt(pog).value_or(0));
  q.Open();
  AccountChoices choices;
  // count is the number of rows the choice query returned.
  choices.count = static_cast<int64_t>(q.RecordCount());
  choices.packet = AccountRowsPacket(*DM(), q, true, true);
  return choices;
}

void TNETRCNBODM::TransferAccounts(const std::string& idNetPaketText) {
  data::db::Connection& db = DM()->dbKiv();
  // Text that does not parse as an integer becomes package 0.
  const int64_t idNetPaket = TryParseInt(Trim(idNetPaketText)).value_or(0);
  int64_t idPog = 0, sfOsb = 0;
  {
    data::db::Query q(db, "SELECT IdPog, SfOsb FROM NETPAKET WHERE IdNetPaket = :IDNETPAKET");
    q.Set("IDNETPAKET", idNetPaket).Open();
    // A missing package, or one without a contract, stops the transfer before any order is read or
    // written. An SfOsb of 0 is later stored as null on the accounts.
    if (!q.Next()) throw RadodError(ec::InternalErrorIdNetPaket);
    if (q.Get(size_t{0}).IsNull() || TextOf(q.Get(size_t{0})).empty())
      throw RadodError(ec::InternalErrorIdPog);
    idPog = IntOf(q.Get(size_t{0}));
    sfOsb = IntOf(q.Get(size_t{1}));
  }
  std::vector<int64_t> pending;
  {
    // Orders with Prenos null or empty are pending. Transferred ones carry "D" and are skipped, so
    // repeated calls do not create their accounts again.
    data::db::Query q(db,
                      "SELECT IdNetRcn, Mdl, Skl FROM NETRCN WHERE IdNetPaket = :IDNETPAKET AND "
                      "(Prenos IS NULL OR Prenos = '') ORDER BY IdNetRcn");
    q.Set("IDNETPAKET", idNetPaket).Open();
    while (q.Next()) {
      // Every pending order's reference passes before anything is written.
      if (auto failure = CheckReference(TextOf(q.Get(size_t{1})), TextOf(q.Get(size_t{2}))))
        throw RadodError("", *failure);
      pending.push_back(IntOf(q.Get(size_t{0})));
    }
  }
  // With no pending orders nothing is written and no transaction is opened.
  if (pending.empty()) return;
  data::db::TransactionScope transaction(db);
  TRCNBODM accounts(DM());
  for (int64_t idNetRcn : pending) {
    if (!LocateNetRcn(idNetRcn)) throw RadodError(ec::InternalError);
    const std::string rcn = TextOf(tNETRCN_.Get("RCN"));
    data::query::TFilter& tRCN = accounts.tRCN();
    // An account of this contract with the same number is reused and edited. Otherwise a new row
    // is appended, whose SFRCN comes from the TRCNBODM hook.
    const auto existing = IdOf(db,
                               "SELECT SfRcn FROM RCN WHERE IdPog = :IDPOG AND Rcn = :RCN ORDER "
                               "BY SfRcn",
                               {{"IDPOG", idPog}, {"RCN", rcn}});
    if (existing && accounts.LocateRcn(*existing)) {
      tRCN.Edit();
    } else {
      // LocateRcn(0) opens the account table so that Append can follow; its result is not used.
      accounts.LocateRcn(0);
      tRCN.Append();
    }
    try {
      tRCN.Set("IDPOG", idPog);
      tRCN.Set("SFOSB", sfOsb == 0 ? Value() : Value(sfOsb));
      tRCN.Set("SFOSBBNK", tNETRCN_.Get("SFOSBBNK"));
      tRCN.Set("SFRCV", "Q");
      tRCN.Set("RCN", rcn);
      // Only the first four characters of the upper-cased IBAN are kept, e.g. "si56 0201 0001"
      // gives "SI56".
      tRCN.Set("IBAN", Upper(TextOf(tNETRCN_.Get("IBAN"))).substr(0, 4));
      tRCN.Set("SKL", tNETRCN_.Get("SKL"));
      tRCN.Set("MDL", tNETRCN_.Get("MDL"));
      tRCN.Set("AKT", "D");
      tRCN.Set("DANOTV", Clock::Today());
      tRCN.Post();
    } catch (...) {
      tRCN.Cancel();
      throw;
    }
    // Each order makes its account the contract's settlement account, so with several orders the
    // last one in IdNetRcn order ends as the contract's account. The order then records the
    // account and gets mark "D", which excludes it from later transfers.
    const int64_t sfRcn = IntOf(tRCN.Get("SFRCN"));
    SetContractAccount(db, idPog, sfRcn);
    tNETRCN_.Edit();
    tNETRCN_.Set("SFRCN", sfRcn);
    tNETRCN_.Set("PRENOS", "D");
    PostOrCancel();
  }
  // Commits only after every order succeeded; a throw anywhere in the loop leaves nothing
  // committed.
  transaction.Commit();
}

int64_t TNETRCNBODM::ChangeContractAccount(const NewContractAccount& account) {
  data::db::Connection& db = DM()->dbKiv();
  const DateTime today = Clock::Today();
  data::db::TransactionScope transaction(db);
  // An sfRcnOld of 0 means there is no old account to close or to move items from.
  if (account.sfRcnOld != 0) {
    // Only an account of this contract is closed.
    data::db::Query close(db,
                          "UPDATE RCN SET Akt = :Akt, DanZpr = :DanZpr WHERE SfRcn = :SfRcn AND "
                          "IdPog = :IdPog");
    close.Set("Akt", "N").Set("DanZpr", today).Set("SfRcn", account.sfRcnOld);
    close.Set("IdPog", account.idPog).Execute();
  }
  // Unlike TransferAccounts, a new account row is always appended, even when the contract already
  // holds the same number.
  TRCNBODM accounts(DM());
  data::query::TFilter& tRCN = accounts.tRCN();
  accounts.LocateRcn(0);
  tRCN.Append();
  std::string rcn;
  // Spaces and hyphens are dropped from the number, e.g. "0510-0801 2345" becomes "051008012345".
  for (char c : account.rcn)
    if (c != ' ' && c != '-') rcn += c;
  try {
    tRCN.Set("IDPOG", account.idPog);
    // A holder or bank of 0 is stored as null; the request's rcnPoo is not written.
    tRCN.Set("SFOSB", account.sfOsb == 0 ? Value() : Value(account.sfOsb));
    tRCN.Set("SFOSBBNK", account.sfOsbBnk == 0 ? Value() : Value(account.sfOsbBnk));
    tRCN.Set("SFRCV", "Q");
    tRCN.Set("RCN", rcn);
    tRCN.Set("IBAN", Upper(account.iban).substr(0, 4));
    tRCN.Set("SKL", account.skl);
    tRCN.Set("MDL", account.mdl);
    tRCN.Set("AKT", "D");
    tRCN.Set("DANOTV", today);
    tRCN.Post();
  } catch (...) {
    tRCN.Cancel();
    throw;
  }
  const int64_t sfRcnNew = IntOf(tRCN.Get("SFRCN"));
  SetContractAccount(db, account.idPog, sfRcnNew);
  // With keepItems, or without an old account, open items stay where they are and only the
  // settlement account changes.
  if (account.sfRcnOld != 0 && !account.keepItems) {
    // Items dated today or later move from the old to the new account. Each DOG statement runs
    // before the PSL or VPL statement it depends on, because its subquery selects PSL or VPL rows
    // still on SfRcnOld. Moving those rows first would leave the DOG rows on the old account. Only
    // VPL rows of kind 'n' or 'p' move.
    const char* moves[] = {
        "UPDATE NRC N SET N.SfRcn = :SfRcnNew\nWHERE N.IdPog = :IdPog AND N.SfRcn = :SfRcnOld\nAND "
        "(N.Rok >= :Dan OR EXISTS(SELECT P.IdPsl FROM PSL P WHERE P.IdNrc = N.IdNrc AND P.IdPog = "
        "N.IdPog AND P.Zpd >= :Dan))",
        "UPDATE DOG D SET D.SfRcn = :SfRcnNew\nWHERE D.SfRcn = :SfRcnOld AND D.IdPsl IN (SELECT "
        "P.IdPsl FROM PSL P WHERE P.IdPog = :IdPog AND P.SfRcn = :SfRcnOld AND P.Zpd >= :Dan)",
        "UPDATE PSL P SET P.SfRcn = :SfRcnNew\nWHERE P.IdPog = :IdPog AND P.SfRcn = :SfRcnOld AND "
        "P.Zpd >= :Dan",
        "UPDATE DOG D SET D.SfRcn = :SfRcnNew\nWHERE D.SfRcn = :SfRcnOld AND D.IdVpl IN (SELECT "
        "V.IdVpl FROM VPL V WHERE V.IdPog = :IdPog AND V.SfRcn = :SfRcnOld AND V.Zpd >= :Dan AND "
        "V.SfVpl IN ('n', 'p'))",
        "UPDATE VPL V SET V.SfRcn = :SfRcnNew\nWHERE V.IdPog = :IdPog AND V.SfRcn = :SfRcnOld AND "
        "V.Zpd >= :Dan AND V.SfVpl IN ('n', 'p')"};
    for (const char* sql : moves) {
      data::db::Query move(db, sql);
      // Each parameter a statement names is bound from the four values by its upper-case name.
      for (const std::string& name : move.ParamNames()) {
        if (name == "SFRCNNEW") move.Set(name, sfRcnNew);
        if (name == "SFRCNOLD") move.Set(name, account.sfRcnOld);
        if (name == "IDPOG") move.Set(name, account.idPog);
        if (name == "DAN") move.Set(name, today);
      }
      move.Execute();
    }
  }
  // Closing the old account, opening the new one, the contract update and the moves are committed
  // together.
  transaction.Commit();
  return sfRcnNew;
}

}  // namespace radod::domain::accounts
