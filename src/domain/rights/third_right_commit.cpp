// The entry of an accepted pending right into the register: a new right with its security
// lines, beneficiaries and parties; the deletion of a register right; or the release of the
// one register line a release request names. A right already in the register is refused.
#include "common/clock.h"
#include "common/errors.h"
#include "data/db/transaction_scope.h"
#include "domain/orders/row_values.h"
#include "domain/rights/query_packets.h"
#include "domain/rights/right_sequences.h"
#include "domain/rights/third_right_bodm.h"

namespace radod::domain::rights {

using data::Value;
using orders::IntOf;
using orders::TextOf;

namespace {

[[noreturn]] void AlreadyCommitted(int64_t idNetPt) {
  throw RadodError(ec::PTAlreadyCommitted, {std::to_string(idNetPt)});
}

}  // namespace

void TTHIRDRIGHT::CommitRight(int64_t idNetPt, bool activeKindsOnly) {
  // The right is located first, so Field and Ukinitev below read its row.
  if (!LocateRight(idNetPt)) throw RadodError(ec::InternalError);
  data::db::Connection& db = DM()->dbKiv();
  // Every branch writes inside this transaction. A throw skips the Commit below, so no part of the
  // entry is committed.
  data::db::TransactionScope transaction(db);
  const bool release = Ukinitev() == "Y";
  // A deletion request that is not a release only marks the register right. Exactly one row must
  // change, else the right counts as already committed.
  if (TextOf(Field("IZBRIS")) == "D" && !release) {
    const int64_t idPt = IntOf(Field("IDPT"));
    // Only a register right still in force is marked deleted, and only once.
    if (db.Execute("UPDATE PT\nSET DANIZBRISA = :DAN, IZBRIS='D'\nWHERE IDPT = :IDPT AND "
                   "(IZBRIS IS NULL OR IZBRIS <> 'D')",
                   {{"DAN", Field("DANIZBRISA")}, {"IDPT", idPt}}) != 1)
      AlreadyCommitted(idNetPt);
  } else if (release) {
    CommitRelease(idNetPt);
  } else {
    CommitNewRight(idNetPt, activeKindsOnly);
  }
  transaction.Commit();
  // Re-locating refreshes tNETPT so it shows the register id just written.
  LocateRight(idNetPt);
}

void TTHIRDRIGHT::CommitNewRight(int64_t idNetPt, bool activeKindsOnly) {
  data::db::Connection& db = DM()->dbKiv();
  // A pending right that already has a register id is refused before any id is drawn.
  if (IntOf(Field("IDPT")) > 0) AlreadyCommitted(idNetPt);
  data::db::Query kind(db,
                       std::string("SELECT * FROM (") +
                           (activeKindsOnly ? "SELECT * FROM SFPT WHERE ((AKT='D') OR (SFTP3='Y'))"
                                            : "SELECT * FROM SFPT") +
                           ") K WHERE SFPT = :SFPT");
  kind.Set("SFPT", Field("SFPT")).Open();
  // When the kind is not found, or is not active under activeKindsOnly, the object and method are
  // written as null.
  const bool kindFound = kind.Next();
  const Value predmet = kindFound ? kind.Get("PREDMETZASTAVE") : Value();
  const Value method = kindFound ? kind.Get("NACINOBRACUNASTO") : Value();
  kind.Close();

  const int64_t idPt = NextSequenceValue(db, RightSequence::RegisterRight);
  std::string names, binds;
  std::vector<std::pair<std::string, Value>> optional;
  // Only non-null optional columns are added. For example, GLAVNICA and SFSTO set give the extra
  // names ",GLAVNICA" and "SFSTOVPIS" with binds ":GLAVNICA, :SFSTOVPIS". The service is written
  // into SFSTOVPIS.
  for (const auto& [column, name] :
       std::vector<std::pair<const char*, const char*>>{{"GLAVNICA", ",GLAVNICA"},
                                                        {"OBRESTI", ", OBRESTI"},
                                                        {"VRD", ", VRD"},
                                                        {"GLVTCJODK", ", GLVTCJODK"},
                                                        {"IDPOGTRP", ", IDPOGTRP"},
                                                        {"SFSTO", ",  SFSTOVPIS "}}) {
    const Value value = Field(column);
    if (value.IsNull()) continue;
    const std::string param = std::string(column) == "SFSTO" ? "SFSTOVPIS" : column;
    names += std::string("\n") + name;
    binds += ", :" + param;
    optional.emplace_back(param, value);
  }
  data::db::Query insert(
      db,
      "INSERT INTO PT (IDPT, SFPT, IDPOG, IDPOGDPT, SFDJV, DAN, DANKNZ, NACINOBRACUNASTO,IZBRIS, "
      "SFPRTEM, VELJADO, PRTEMOPOMBA, TIPUPRAVICENJA, PREDDOSP, PREDMETZASTAVE" +
          names +
          "\n)\n VALUES(:IDPT, :SFPT, :IDPOG, :IDPOGDPT, :SFDJV, :DAN, :DANKNZ, "
          ":NACINOBRACUNASTO,:IZBRIS, :SFPRTEM, :VELJADO, :PRTEMOPOMBA, :TIPUPRAVICENJA, "
          ":PREDDOSP, :PREDMETZASTAVE\n" +
          binds + "\n)");
  // DANKNZ records today as the day of entry.
  insert.Set("IDPT", idPt).Set("DANKNZ", Clock::Today());
  insert.Set("PREDMETZASTAVE", predmet).Set("NACINOBRACUNASTO", method);
  for (const char* column : {"SFPT", "IDPOG", "IDPOGDPT", "SFDJV", "DAN", "IZBRIS", "SFPRTEM",
                             "VELJADO", "PRTEMOPOMBA", "TIPUPRAVICENJA", "PREDDOSP"})
    insert.Set(column, Field(column));
  for (const auto& [param, value] : optional) insert.Set(param, value);
  insert.Execute();
  // The guard on the register id keeps a concurrent second entry from passing.
  if (db.Execute(" UPDATE NETPT SET IDPT=:IDPT WHERE IDNETPT=:IDNETPT AND (IDPT IS NULL OR IDPT "
                 "= 0) ",
                 {{"IDPT", idPt}, {"IDNETPT", idNetPt}}) != 1)
    AlreadyCommitted(idNetPt);

  const data::DataSet lines =
      QueryRowsOf(db, "SELECT * FROM NETPTVP WHERE IDNETPT = :IDNETPT", {{"IDNETPT", idNetPt}});
  // Each pending line gets a new register line, and its new id is written back to NETPTVP.
  // CommitRelease later finds the register line through that link.
  for (const data::Row& row : lines.Rows()) {
    auto value = [&](const char* name) { return row.values[lines.FieldIndex(name)]; };
    const int64_t idPtVp = NextSequenceValue(db, RightSequence::RegisterSecurity);
    db.Execute(
        "INSERT INTO PTVP (IDPT, IDPTVP,  SFVP, IDPOGDPT, LOT)\n VALUES(:IDPT,:IDPTVP, "
        ":SFVP, :IDPOGDPT, :LOT)",
        {{"IDPT", idPt},
         {"IDPTVP", idPtVp},
         {"SFVP", value("SFVP")},
         {"IDPOGDPT", value("IDPOGDPT")},
         {"LOT", value("LOT")}});
    db.Execute(" UPDATE NETPTVP SET IDPTVP=:IDPTVP \n WHERE IDNETPTVP=:IDNETPTVP ",
               {{"IDPTVP", idPtVp}, {"IDNETPTVP", value("IDNETPTVP")}});
  }
  // Beneficiaries and parties: the same columns, parties with their role.
  struct Holders {
    const char* pending;
    const char* insert;
    RightSequence sequence;
    bool withRole;
  };
  const Holders holders[] = {
      {"SELECT * FROM NETPTUPR WHERE IDNETPT = :IDNETPT",
       "INSERT INTO PTUPR (IDPT, IDPTUPR, RCN, DELEZ, NZV, NSL, MTS)\n VALUES(:IDPT, :IDPTUPR, "
       ":RCN, :DELEZ, :NZV, :NSL, :MTS)",
       RightSequence::RegisterBeneficiary, false},
      {"SELECT * FROM NETPTUPRDNS WHERE IDNETPT = :IDNETPT",
       "INSERT INTO PTUPRDNS (IDPT, IDPTUPRDNS, RCN, DELEZ, NZV, NSL, MTS, SFUPRDNS)\n "
       "VALUES(:IDPT, :IDPTUPRDNS, :RCN, :DELEZ, :NZV, :NSL, :MTS, :SFUPRDNS)",
       RightSequence::RegisterParty, true}};
  // Beneficiaries are copied first, then parties, each row with a new id from its own register
  // sequence.
  for (const Holders& kind : holders) {
    const data::DataSet rows = QueryRowsOf(db, kind.pending, {{"IDNETPT", idNetPt}});
    for (const data::Row& row : rows.Rows()) {
      data::db::Query insert(db, kind.insert);
      insert.Set("IDPT", idPt)
          .Set(kind.withRole ? "IDPTUPRDNS" : "IDPTUPR", NextSequenceValue(db, kind.sequence));
      for (const char* column : {"RCN", "DELEZ", "NZV", "NSL", "MTS"})
        insert.Set(column, row.values[rows.FieldIndex(column)]);
      if (kind.withRole) insert.Set("SFUPRDNS", row.values[rows.FieldIndex("SFUPRDNS")]);
      insert.Execute();
    }
  }
}

void TTHIRDRIGHT::CommitRelease(int64_t idNetPt) {
  data::db::Connection& db = DM()->dbKiv();
  // The released lines of this request only (rows recorded before requests were linked to
  // their lines are matched by package and register right), each on the register line of its
  // own pending line, and each once.
  const data::DataSet releases = QueryRowsOf(
      db,
      " select D.IDNETPT, D.IDNETPTVP, D.LOT_SPROSTITVE, D.IDDOG_IZBRIS, D.IDSTO_IZBRIS, "
      "V.IDPTVP from NETPTVPDEL D JOIN NETPTVP V ON V.IDNETPTVP = D.IDNETPTVP "
      "JOIN PTVP P ON P.IDPTVP = V.IDPTVP \n"
      " where D.INPTVPDEL IS NULL AND D.IDNETPT=(P.IDPT*(-1)) AND (D.IDNETPTUKINITEV = :IDNETPT "
      "OR (D.IDNETPTUKINITEV IS NULL AND D.IDNETPAKET=:IDNETPAKET AND P.IDPT = :IDPT)) ",
      {{"IDNETPT", idNetPt}, {"IDNETPAKET", Field("IDNETPAKET")}, {"IDPT", Field("IDPT")}});
  // No unreleased row left means this request was already entered.
  if (releases.IsEmpty()) AlreadyCommitted(idNetPt);
  for (const data::Row& row : releases.Rows()) {
    auto value = [&](const char* name) { return row.values[releases.FieldIndex(name)]; };
    // The values go in the table's column order, since no column names are given.
    db.Execute("INSERT INTO PTVPDEL VALUES (:IDNETPTVP, :LOT, :IDDOG, :IDSTO )",
               {{"IDNETPTVP", value("IDPTVP")},
                {"LOT", value("LOT_SPROSTITVE")},
                {"IDDOG", value("IDDOG_IZBRIS")},
                {"IDSTO", value("IDSTO_IZBRIS")}});
    // Each release is marked with its register line only while still unmarked. Finding it already
    // marked means a second entry, which is refused.
    if (db.Execute("UPDATE NETPTVPDEL SET INPTVPDEL=:IDPTVP WHERE IDNETPTVP=:IDNETPTVP AND "
                   "IDNETPT=:IDNETPTDEL AND IDNETPAKET=:IDNETPAKET AND INPTVPDEL IS NULL AND "
                   "(IDNETPTUKINITEV = :IDNETPT OR IDNETPTUKINITEV IS NULL)",
                   {{"IDPTVP", value("IDPTVP")},
                    {"IDNETPTVP", value("IDNETPTVP")},
                    {"IDNETPTDEL", value("IDNETPT")},
                    {"IDNETPAKET", Field("IDNETPAKET")},
                    {"IDNETPT", idNetPt}}) < 1)
      AlreadyCommitted(idNetPt);
  }
  // Setting IDPT to 0, and only while it is null, marks the release request as entered without a
  // register right of its own.
  db.Execute(" UPDATE NETPT SET IDPT=:IDPT WHERE IDNETPT=:IDNETPT AND IDPT IS NULL ",
             {{"IDPT", 0}, {"IDNETPT", idNetPt}});
}

}  // namespace radod::domain::rights
