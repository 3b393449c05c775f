// The authorised-person order module: pending entries of packages and their applying to the
// contract's person list.
#include "domain/persons/net_poo_bodm.h"

#include "common/clock.h"
#include "common/errors.h"
#include "data/db/transaction_scope.h"
#include "data/ids/genid_bodm.h"
#include "data/ids/id_bodm.h"
#include "data/query/uni_query.h"
#include "datapacket/packet_writer.h"
#include "domain/orders/row_values.h"
#include "security/actionlog/action_log_hooks.h"
#include "settings/iniset_bodm.h"

namespace radod::domain::persons {

using data::Value;
using orders::IntOf;
using orders::TextOf;

namespace {

// True when the query returns at least one row.
bool Exists(data::db::Connection& db, const std::string& sql, data::db::ParamList params) {
  data::db::Query q(db, sql);
  q.Set(params).Open();
  return q.Next();
}

std::string Packet(data::query::TDMQuery& q) {
  // A query without rows gives empty text rather than an empty packet.
  return q.IsEmpty() ? std::string() : datapacket::WritePacket(q);
}

}  // namespace

TNETPOOBODM::TNETPOOBODM(data::pool::TDM* dm) : TBODM(dm), log_(dm) {
  tNETPOO_.SetTableName("NETPOO");
  RegisterDataSet(tNETPOO_);
  // An inserted row without an id gets the next value of generator NETPOO.IDNETPOO just before it
  // is posted. AddPooOrder reads its id from that.
  tNETPOO_.AddBeforePost([this](data::DataSet& row) {
    if (row.State() == data::DataSetState::Insert && row.Get("IDNETPOO").IsNull())
      row.Set("IDNETPOO", data::ids::TGENIDBODM(DM()).NextGenId("NETPOO.IDNETPOO"));
  });
  security::AttachActionLog(tNETPOO_, log_, "IDNETPOO", "NETPOO");
}

TNETPOOBODM::~TNETPOOBODM() = default;

void TNETPOOBODM::OpenTable() {
  // The index is set only when it differs from IDNETPOO, and the table is then opened filtered.
  if (tNETPOO_.IndexFieldNames() != "IDNETPOO") tNETPOO_.SetIndexFieldNames("IDNETPOO");
  tNETPOO_.OpenFiltered();
}

bool TNETPOOBODM::LocatePooOrder(int64_t idNetPoo) {
  OpenTable();
  // Opens the table and moves to the row with this key. Callers then work on tNETPOO_'s current
  // row.
  return tNETPOO_.FindKeyRange({Value(idNetPoo)});
}

std::optional<int64_t> TNETPOOBODM::AddPooOrder(int64_t idNetPaket, int64_t sfOsb,
                                                const std::string& opomba,
                                                const std::string& stOdlocbe,
                                                const std::string& sfPpo,
                                                const std::string& sfSpo) {
  // Nothing is written and nothing is returned when the package, the person or SfSpo is missing.
  if (idNetPaket == 0 || sfOsb == 0 || sfSpo.empty()) return std::nullopt;
  data::db::Connection& db = DM()->dbKiv();
  // A person may appear only once among a package's entries; a second one raises the warning.
  if (Exists(db, "SELECT IDNETPOO FROM NETPOO WHERE IDNETPAKET = :IDNETPAKET AND SFOSB = :SFOSB",
             {{"IDNETPAKET", idNetPaket}, {"SFOSB", sfOsb}}))
    throw RadodError(ec::WarningPoobOsbVnesena);
  // The contract's persons are checked only when the package has a contract.
  {
    data::db::Query q(db, "SELECT IDPOG FROM NETPAKET WHERE IDNETPAKET = :IDNETPAKET");
    q.Set("IDNETPAKET", idNetPaket).Open();
    // A package with a null IDPOG skips the check against the contract's persons.
    if (q.Next() && !q.Get(size_t{0}).IsNull()) {
      const int64_t idPog = IntOf(q.Get(size_t{0}));
      q.Close();
      if (Exists(db, "SELECT IDPOO FROM POO WHERE IDPOG = :IDPOG AND SFOSB = :SFOSB",
                 {{"IDPOG", idPog}, {"SFOSB", sfOsb}}))
        throw RadodError(ec::WarningPoobOsbVnesena);
    }
  }
  std::string name;
  {
    // The stored name is NZV, followed by a space and IME when IME is not empty. An unknown person
    // gives an empty name, which is stored as NULL.
    data::db::Query q(db, "SELECT NZV, IME FROM OSB WHERE SFOSB = :SFOSB");
    q.Set("SFOSB", sfOsb).Open();
    if (q.Next()) {
      name = TextOf(q.Get(size_t{0}));
      if (!TextOf(q.Get(size_t{1})).empty()) name += " " + TextOf(q.Get(size_t{1}));
    }
  }
  // Empty texts are stored as NULL instead of empty strings.
  auto textOrNull = [](const std::string& s) { return s.empty() ? Value() : Value(s); };
  OpenTable();
  data::db::TransactionScope transaction(db);
  tNETPOO_.Append();
  try {
    tNETPOO_.Set("IDNETPAKET", idNetPaket);
    tNETPOO_.Set("SFOSB", sfOsb);
    tNETPOO_.Set("NZV", textOrNull(orders::CutToWidth(name, 80)));
    tNETPOO_.Set("SFSPO", sfSpo);
    tNETPOO_.Set("SFPPO", textOrNull(sfPpo));
    tNETPOO_.Set("STODLOCBE", textOrNull(stOdlocbe));
    tNETPOO_.Set("OPOMBA", textOrNull(opomba));
    tNETPOO_.Post();
  } catch (...) {
    tNETPOO_.Cancel();
    throw;
  }
  // The id is read after Post, where the before-post handler has filled it.
  const int64_t id = IntOf(tNETPOO_.Get("IDNETPOO"));
  transaction.Commit();
  // Locating again after the commit leaves the new entry as the current row.
  if (!LocatePooOrder(id)) throw RadodError(ec::InternalError);
  return id;
}

bool TNETPOOBODM::DeletePooOrder(int64_t idNetPoo) {
  // False when no entry has that id. Otherwise the delete runs and commits in its own transaction.
  if (!LocatePooOrder(idNetPoo)) return false;
  data::db::TransactionScope transaction(DM()->dbKiv());
  tNETPOO_.Delete();
  transaction.Commit();
  return true;
}

std::string TNETPOOBODM::GetPackagePooOrders(int64_t idNetPaket, int64_t sfOsb,
                                             const std::string& sfSpo, int64_t idPog) {
  data::query::TDMQuery q(&DM()->dbKiv(), "qNetPoo");
  // Only pending entries (IdPog null) are listed, narrowed by person and kind when these are
  // given.
  q.SetSQL(std::string("select * from NetPoo \nwhere  IdNetPaket = :IdNetPaket \n") +
           (sfOsb != 0 ? "and  SfOsb = :SfOsb\n" : "") +
           (!sfSpo.empty() ? "and  SfSpo = :SfSpo\n" : "") +
           "and  IdPog is null \norder by IdNetPoo");
  q.SetParam("IdNetPaket", idNetPaket);
  if (sfOsb != 0) q.SetParam("SfOsb", sfOsb);
  if (!sfSpo.empty()) q.SetParam("SfSpo", sfSpo);
  q.Open();
  // Pending entries are returned when there are any, or when no contract is given.
  if (!q.IsEmpty() || idPog == 0) return Packet(q);
  // Otherwise the contract's own persons for sfOsb are returned. This uses sfOsb even when it is
  // 0.
  data::query::TDMQuery poo(&DM()->dbKiv(), "qPooOfPerson");
  poo.SetSQL("select * from Poo \nwhere  IdPog = :IdPog\nand SfOsb = :SfOsb\norder by IdPoo");
  poo.SetParam("IdPog", idPog);
  poo.SetParam("SfOsb", sfOsb);
  poo.Open();
  return Packet(poo);
}

std::string TNETPOOBODM::GetContractPooOrders(int64_t idPog, const std::string& sfSpo,
                                              bool principalOnly) {
  data::db::Connection& db = DM()->dbKiv();
  int64_t principal = 0;
  // Only the contract's principal (POG.IDPOO) is listed. A contract without one leaves principal
  // at 0, and then all of its persons are listed.
  if (principalOnly) {
    data::db::Query q(db, "SELECT IDPOO FROM POG WHERE IDPOG = :IDPOG");
    q.Set("IDPOG", idPog).Open();
    if (q.Next()) principal = IntOf(q.Get(size_t{0}));
  }
  // When this setting is on, persons whose DanPgk is on or before today are left out.
  const bool onlyValid = settings::TINISETBODM(DM()).DeaktivacijaZakZast_37567();
  data::query::TDMQuery q(&db, "qPoo");
  q.SetSQL(
      std::string("select * from Poo \n") +
      (principal != 0 ? "where  IdPoo = :IdPoo\n" : "where  IdPog = :IdPog AND IdPog <> -1\n") +
      (!sfSpo.empty() ? "and  SfSpo = :SfSpo\n" : "") +
      (onlyValid ? "and (DanPgk IS NULL OR DanPgk > :Today)\n" : "") + "order by  IdPoo");
  if (principal != 0)
    q.SetParam("IdPoo", principal);
  else
    q.SetParam("IdPog", idPog);
  if (!sfSpo.empty()) q.SetParam("SfSpo", sfSpo);
  if (onlyValid) q.SetParam("Today", Clock::Today());
  q.Open();
  return Packet(q);
}

bool TNETPOOBODM::IsNewPooPerson(int64_t idNetPaket, int64_t sfOsb, int64_t idPog) {
  std::vector<std::string> parts;
  // The person counts as present if it is a pending entry of the package, or a person of the
  // contract, that is still valid today. The two reads are joined with UNION when both ids are
  // given.
  if (idNetPaket != 0)
    parts.push_back(
        "SELECT IDPOO, IDPOG, SFOSB, NZV, SFSPO FROM NETPOO WHERE  IDNETPAKET = :IDNETPAKET AND "
        "IDPOG IS NULL AND (DANPGK IS NULL OR DANPGK > :DATE) AND SFOSB= :SFOSB ");
  if (idPog != 0)
    parts.push_back(
        "SELECT IDPOO, IDPOG, SFOSB, NZV, SFSPO FROM POO WHERE IDPOG = :IDPOG AND (DANPGK IS NULL "
        "OR DANPGK > :DATE) AND SFOSB= :SFOSB ");
  // Both ids 0 means there is nothing to check against, so the person is new.
  if (parts.empty()) return true;
  std::string sql = parts.front();
  if (parts.size() > 1) sql += "UNION " + parts.back();
  data::db::Query q(DM()->dbKiv(), sql + "ORDER BY IDPOO DESC");
  q.Set("DATE", Clock::Today()).Set("SFOSB", sfOsb);
  if (idNetPaket != 0) q.Set("IDNETPAKET", idNetPaket);
  if (idPog != 0) q.Set("IDPOG", idPog);
  q.Open();
  return !q.Next();
}

int TNETPOOBODM::ApplyPooOrders(int64_t idNetPaket, int64_t idPog) {
  data::db::Connection& db = DM()->dbKiv();
  std::vector<int64_t> pending;
  {
    // Pending ids are collected first and the query is closed. LocatePooOrder moves tNETPOO_ while
    // the loop edits each entry.
    data::db::Query q(db,
                      "SELECT IDNETPOO FROM NETPOO WHERE IDNETPAKET = :IDNETPAKET AND IDPOG IS "
                      "NULL ORDER BY IDNETPOO");
    q.Set("IDNETPAKET", idNetPaket).Open();
    while (q.Next()) pending.push_back(IntOf(q.Get(size_t{0})));
  }
  // No pending entries returns 0 without starting a transaction.
  if (pending.empty()) return 0;
  data::db::TransactionScope transaction(db);
  const DateTime today = Clock::Today();
  for (int64_t idNetPoo : pending) {
    if (!LocatePooOrder(idNetPoo)) throw RadodError(ec::InternalError);
    const int64_t sfOsb = IntOf(tNETPOO_.Get("SFOSB"));
    int64_t idPoo = 0;
    {
      // A still-valid person of the same client on the contract is reused; the one with the lowest
      // IDPOO is taken.
      data::db::Query q(db,
                        "SELECT IDPOO FROM POO WHERE IDPOG = :IDPOG AND SFOSB = :SFOSB AND "
                        "(DANPGK IS NULL OR DANPGK > :DATE) ORDER BY IDPOO");
      q.Set("IDPOG", idPog).Set("SFOSB", sfOsb).Set("DATE", today).Open();
      if (q.Next()) idPoo = IntOf(q.Get(size_t{0}));
    }
    // Otherwise a new Poo row takes its id from IdPoo, and its columns are copied from the pending
    // entry.
    if (idPoo == 0) {
      idPoo = data::ids::TIDBODM(DM()).NewId("IdPoo");
      data::db::Query insert(db,
                             "INSERT INTO POO (IDPOO, IDPOG, SFOSB, NZV, SFSPO, SFPPO, STODLOCBE, "
                             "OPOMBA, DANPGK) VALUES (:IDPOO, :IDPOG, :SFOSB, :NZV, :SFSPO, "
                             ":SFPPO, :STODLOCBE, :OPOMBA, :DANPGK)");
      insert.Set("IDPOO", idPoo).Set("IDPOG", idPog).Set("SFOSB", sfOsb);
      for (const char* column : {"NZV", "SFSPO", "SFPPO", "STODLOCBE", "OPOMBA", "DANPGK"})
        insert.Set(column, tNETPOO_.Get(column));
      insert.Execute();
    }
    // Setting IDPOG takes the entry out of the pending set (IDPOG IS NULL), so applying again
    // finds nothing to do.
    tNETPOO_.Edit();
    tNETPOO_.Set("IDPOG", idPog);
    tNETPOO_.Set("IDPOO", idPoo);
    try {
      tNETPOO_.Post();
    } catch (...) {
      tNETPOO_.Cancel();
      throw;
    }
  }
  // All inserts and marks are committed together. The count returned is the number of pending
  // entries found.
  transaction.Commit();
  return static_cast<int>(pending.size());
}

void AddNewPackagePerson(data::pool::TDM& dm, int64_t idNetPaket, int64_t sfOsb, int64_t idPog) {
  TNETPOOBODM persons(&dm);
  // Adds the person as kind "U", with no other texts, only when the person is neither pending in
  // the package nor valid on the contract.
  if (persons.IsNewPooPerson(idNetPaket, sfOsb, idPog))
    persons.AddPooOrder(idNetPaket, sfOsb, "", "", "", "U");
}

}  // namespace radod::domain::persons
