// The parts of a pending right the branch screen adds and deletes: security lines,
// beneficiaries and parties, the right itself, and the requests to delete a register right or
// to release securities from it. Every write checks that the row belongs to the package.
#include <cmath>

#include "common/clock.h"
#include "common/errors.h"
#include "data/db/transaction_scope.h"
#include "domain/orders/row_values.h"
#include "domain/rights/query_packets.h"
#include "domain/rights/right_sequences.h"
#include "domain/rights/share_total.h"
#include "domain/rights/third_right_bodm.h"

namespace radod::domain::rights {

using data::Value;
using orders::IntOf;
using orders::TextOf;

namespace {

// A table with its primary-key column. DeleteRightDetail pastes both into raw SQL text, so they
// must only come from DetailOf.
struct DetailTable {
  const char* table;
  const char* key;
};

// The only tables and keys DeleteRightDetail names.
DetailTable DetailOf(RightDetail kind) {
  switch (kind) {
    case RightDetail::Security:
      return {"NETPTVP", "IDNETPTVP"};
    case RightDetail::Beneficiary:
      return {"NETPTUPR", "IDNETPTUPR"};
    case RightDetail::Party:
      return {"NETPTUPRDNS", "IDNETPTUPRDNS"};
  }
  // This is reached only for a value outside the three enumerators, and it answers the security
  // lines' table.
  return {"NETPTVP", "IDNETPTVP"};
}

// It is marked noreturn so a caller can use it as the failing branch of a check. The error carries
// the row id and then the package id.
[[noreturn]] void NotInPackage(int64_t id, int64_t idNetPaket) {
  throw RadodError(ec::PTNotInPackage, {std::to_string(id), std::to_string(idNetPaket)});
}

// The contract of the package; 0 when the package has none.
int64_t PackageContract(data::db::Connection& db, int64_t idNetPaket) {
  return IntOf(QueryValue(db, "SELECT IDPOG FROM NETPAKET WHERE IDNETPAKET = :IDNETPAKET",
                          {{"IDNETPAKET", idNetPaket}}));
}

}  // namespace

// Field reads the row that LocateRight found. A missing right and a right of another package both
// throw PTNotInPackage.
void TTHIRDRIGHT::RequireRightInPackage(int64_t idNetPt, int64_t idNetPaket) {
  if (!LocateRight(idNetPt) || IntOf(Field("IDNETPAKET")) != idNetPaket)
    NotInPackage(idNetPt, idNetPaket);
}

int64_t TTHIRDRIGHT::AddRightSecurity(int64_t idNetPt, int64_t idNetPaket, int64_t sfVp,
                                      int64_t idPogDpt, double lot) {
  // The package check runs before the transaction is opened, so a foreign right throws with
  // nothing written.
  RequireRightInPackage(idNetPt, idNetPaket);
  data::db::Connection& db = DM()->dbKiv();
  data::db::TransactionScope transaction(db);
  // The id is drawn from the pending-security sequence inside the transaction and is also the
  // method's answer.
  const int64_t id = NextSequenceValue(db, RightSequence::PendingSecurity);
  // An idPogDpt of 0 or below is stored as null (for example 0 gives a NULL IDPOGDPT). The lot is
  // stored as given.
  db.Execute(
      "INSERT INTO NETPTVP (IDNETPT,IDNETPTVP, IDNETPAKET, SFVP, IDPOGDPT, LOT)\n"
      " VALUES(:IDNETPT,:IDNETPTVP, :IDNETPAKET, :SFVP, :IDPOGDPT, :LOT)",
      {{"IDNETPT", idNetPt},
       {"IDNETPTVP", id},
       {"IDNETPAKET", idNetPaket},
       {"SFVP", sfVp},
       {"IDPOGDPT", idPogDpt > 0 ? Value(idPogDpt) : Value()},
       {"LOT", lot}});
  transaction.Commit();
  return id;
}

// Reads the Delez of every party row (when parties is true) or every beneficiary row of the right,
// and leaves the verdict to ShareFitsTotal. A right with no rows passes an empty list.
bool TTHIRDRIGHT::CheckShareTotal(int64_t idNetPt, bool parties, double share) {
  data::db::Query q(DM()->dbKiv(), std::string("SELECT Delez FROM ") +
                                       (parties ? "NETPTUPRDNS" : "NETPTUPR") +
                                       "\nWHERE IDNETPT = :IDNETPT");
  q.Set("IDNETPT", idNetPt).Open();
  std::vector<double> held;
  while (q.Next()) held.push_back(orders::FloatOf(q.Get(size_t{0})));
  return ShareFitsTotal(held, share);
}

int64_t TTHIRDRIGHT::AddBeneficiary(int64_t idNetPt, int64_t idNetPaket,
                                    const BeneficiaryValues& values) {
  RequireRightInPackage(idNetPt, idNetPaket);
  // The negated test also rejects NaN, so 0, -1 and NaN all throw PTDelezNotPositive before the
  // share total is checked.
  if (!(values.share > 0)) throw RadodError(ec::PTDelezNotPositive);
  // The total is checked against the same table the new row will go to, chosen by values.party.
  if (!CheckShareTotal(idNetPt, values.party, values.share)) throw RadodError(ec::PTDelezWarning);
  data::db::Connection& db = DM()->dbKiv();
  data::db::TransactionScope transaction(db);
  const int64_t id = NextSequenceValue(db, RightSequence::PendingBeneficiary);
  // Both statements bind the new id under the name :IDNETPTUPR, so a single Set of that name
  // serves either table.
  const std::string sql =
      values.party
          ? "INSERT INTO NETPTUPRDNS (IDNETPT, IDNETPTUPRDNS, IDNETPAKET, RCN, DELEZ, NZV, NSL, "
            "MTS, SFUPRDNS)\n VALUES(:IDNETPT, :IDNETPTUPR, :IDNETPAKET, :RCN, :DELEZ, :NZV, "
            ":NSL, :MTS, :SFUPRDNS)"
          : "INSERT INTO NETPTUPR (IDNETPT, IDNETPTUPR, IDNETPAKET, RCN, DELEZ, NZV, NSL, MTS)\n "
            "VALUES(:IDNETPT, :IDNETPTUPR, :IDNETPAKET, :RCN, :DELEZ, :NZV, :NSL, :MTS)";
  data::db::Query insert(db, sql);
  insert.Set("IDNETPT", idNetPt).Set("IDNETPTUPR", id).Set("IDNETPAKET", idNetPaket);
  // Texts are cut to their column widths (40, 80, 80 and 30) before binding, so long input is
  // shortened.
  insert.Set("RCN", TextOrNull(orders::CutToWidth(values.rcn, 40))).Set("DELEZ", values.share);
  insert.Set("NZV", TextOrNull(orders::CutToWidth(values.nzv, 80)));
  insert.Set("NSL", TextOrNull(orders::CutToWidth(values.nsl, 80)));
  insert.Set("MTS", TextOrNull(orders::CutToWidth(values.mts, 30)));
  // Only parties have SFUPRDNS, and it receives at most the first character of the role.
  if (values.party) insert.Set("SFUPRDNS", TextOrNull(values.role.substr(0, 1)));
  insert.Execute();
  transaction.Commit();
  return id;
}

void TTHIRDRIGHT::DeleteRight(int64_t idNetPt, int64_t idNetPaket) {
  RequireRightInPackage(idNetPt, idNetPaket);
  data::db::Connection& db = DM()->dbKiv();
  data::db::TransactionScope transaction(db);
  // The right, its beneficiaries, its parties and its security lines are all deleted by IDNETPT in
  // one transaction. Commit is reached only after all four deletes have run.
  for (const char* table : {"NETPT", "NETPTUPR", "NETPTUPRDNS", "NETPTVP"})
    db.Execute(std::string("DELETE FROM ") + table + "\nWHERE IDNETPT = :IDNETPT",
               {{"IDNETPT", idNetPt}});
  transaction.Commit();
}

void TTHIRDRIGHT::DeleteRightDetail(RightDetail kind, int64_t id, int64_t idNetPaket) {
  // The table and key come from DetailOf, never from the caller, because they are pasted into the
  // SQL text.
  const DetailTable detail = DetailOf(kind);
  data::db::Connection& db = DM()->dbKiv();
  const Value owner = QueryValue(
      db,
      std::string("SELECT IDNETPAKET FROM ") + detail.table + " WHERE " + detail.key + " = :IDNET_",
      {{"IDNET_", id}});
  // A null owner ends the call without deleting anything and without an error.
  if (owner.IsNull()) return;
  // Only a row owned by this package gets deleted.
  if (IntOf(owner) != idNetPaket) NotInPackage(id, idNetPaket);
  db.Execute(std::string("DELETE FROM ") + detail.table + " WHERE " + detail.key + " = :IDNET_",
             {{"IDNET_", id}});
}

int64_t TTHIRDRIGHT::RequestRightDeletion(int64_t idNetPaket, int64_t idPt, const std::string& note,
                                          std::optional<DateTime> deletionDay) {
  data::db::Connection& db = DM()->dbKiv();
  // Reads the register right in PT, not a pending one. The query stays open so its columns can be
  // copied.
  data::db::Query right(db, "SELECT * FROM PT WHERE IDPT = :IDPT");
  right.Set("IDPT", idPt).Open();
  // The register right must exist and its contract must equal the package's. For example, PT.IDPOG
  // 7 with a package on contract 9 throws PTNotInPackage.
  if (!right.Next() || IntOf(right.Get("IDPOG")) != PackageContract(db, idNetPaket))
    NotInPackage(idPt, idNetPaket);
  // A register right whose IZBRIS is already D throws PTAlreadyCommitted with its id.
  if (TextOf(right.Get("IZBRIS")) == "D")
    throw RadodError(ec::PTAlreadyCommitted, {std::to_string(idPt)});
  data::db::TransactionScope transaction(db);
  // The request is a new pending right that carries IDPT, IZBRIS D and STATUS V, filled from the
  // register row.
  const int64_t id = NewRightId();
  data::db::Query insert(
      db,
      "INSERT INTO NETPT "
      "(IDNETPT,IDNETPAKET,IDPT,SFPT,SFDJV,SFSTO,IDPOG,IDPOGDPT,IDPOGTRP,DAN,DANKNZ,\n"
      " VRD,SFPRTEM,GLAVNICA,GLVTCJODK,OBRESTI,PREDDOSP,TIPUPRAVICENJA,DANIZBRISA,"
      "NACINOBRACUNASTO,IZBRIS,STATUS, PRTEMOPOMBA)\n"
      "VALUES(:IDNETPT,:IDNETPAKET,:IDPT,:SFPT,:SFDJV,:SFSTO,:IDPOG,:IDPOGDPT,:IDPOGTRP,:DAN,:"
      "DANKNZ,\n"
      " :VRD,:SFPRTEM,:GLAVNICA,:GLVTCJODK,:OBRESTI,:PREDDOSP,:TIPUPRAVICENJA,:DANIZBRISA,:"
      "NACINOBRACUNASTO,'D','V',:OPOMBA)");
  insert.Set("IDNETPT", id).Set("IDNETPAKET", idNetPaket).Set("IDPT", idPt);
  // These fourteen columns are copied unchanged from PT.
  for (const char* column :
       {"SFPT", "SFDJV", "SFSTO", "IDPOG", "IDPOGDPT", "IDPOGTRP", "DANKNZ", "VRD", "SFPRTEM",
        "GLAVNICA", "GLVTCJODK", "OBRESTI", "PREDDOSP", "TIPUPRAVICENJA"})
    insert.Set(column, right.Get(column));
  const Value method = right.Get("NACINOBRACUNASTO");
  // A null calculation method is stored as the text 0.
  insert.Set("NACINOBRACUNASTO", method.IsNull() ? Value("0") : method);
  // DAN is today. DANIZBRISA is the requested day or null. The note is cut to 120 characters and
  // stored in PRTEMOPOMBA.
  insert.Set("DAN", Clock::Today());
  insert.Set("DANIZBRISA", deletionDay ? Value(*deletionDay) : Value());
  insert.Set("OPOMBA", TextOrNull(orders::CutToWidth(note, 120)));
  // The register row is closed only after every copied value has been bound.
  right.Close();
  insert.Execute();
  transaction.Commit();
  return id;
}

int64_t TTHIRDRIGHT::RequestSecurityRelease(int64_t idPt, int64_t idNetPtVp, double lot,
                                            std::optional<DateTime> releaseTime,
                                            int64_t idNetPaket) {
  data::db::Connection& db = DM()->dbKiv();
  // The pending line must be a registered line of that register right, of the package's
  // contract, and the quantity a positive one.
  data::db::Query line(
      db,
      "SELECT R.IDPOG FROM NETPTVP V JOIN PTVP L ON L.IDPTVP = V.IDPTVP "
      "JOIN PT R ON R.IDPT = L.IDPT WHERE V.IDNETPTVP = :IDNETPTVP AND R.IDPT = :IDPT");
  // Both ids must sit on one chain of pending line, register line and register right. If no row
  // matches, PTReleaseNotFound is thrown with both ids.
  line.Set("IDNETPTVP", idNetPtVp).Set("IDPT", idPt).Open();
  if (!line.Next())
    throw RadodError(ec::PTReleaseNotFound, {std::to_string(idNetPtVp), std::to_string(idPt)});
  if (IntOf(line.Get(size_t{0})) != PackageContract(db, idNetPaket)) NotInPackage(idPt, idNetPaket);
  line.Close();
  // This runs after the ownership checks. The negated test rejects zero, negatives and NaN alike.
  if (!(lot > 0)) throw RadodError(ec::InternalError);
  data::db::TransactionScope transaction(db);
  // AddReleaseRight opens no transaction of its own, so the new right and the release row are
  // committed together here.
  const int64_t request = AddReleaseRight(idNetPtVp, idPt, idNetPaket);
  // The release row links the security line to the new right through IDNETPTUKINITEV. Its IDNETPT
  // holds the negated register right id, so idPt 42 gives -42.
  db.Execute(
      " INSERT INTO NETPTVPDEL (IDNETPT, IDNETPTVP, LOT_SPROSTITVE, DATE_SPROSTITVE, IDNETPAKET, "
      "IDNETPTUKINITEV) VALUES (:IDNETPT, :IDNETPTVP, :LOT_SPROSTITVE, :DATE_SPROSTITVE, "
      ":IDNETPAKET, :IDNETPTUKINITEV) ",
      {{"IDNETPT", -idPt},
       {"IDNETPTVP", idNetPtVp},
       {"LOT_SPROSTITVE", lot},
       {"DATE_SPROSTITVE", releaseTime ? Value(*releaseTime) : Value()},
       {"IDNETPAKET", idNetPaket},
       {"IDNETPTUKINITEV", request}});
  transaction.Commit();
  // The answer is the new right's id, not an id of the release row.
  return request;
}

int64_t TTHIRDRIGHT::AddReleaseRight(int64_t idNetPtVp, int64_t idPt, int64_t idNetPaket) {
  data::db::Connection& db = DM()->dbKiv();
  // Reads the pending right that owns the security line, together with the largest SFPT among the
  // kinds whose SFTP3 is 'Y'.
  data::db::Query source(
      db,
      "select P.SFDJV, P.IDPOG, P.IDPOGDPT, (select MAX(SFPT) from SFPT where SFTP3='Y') as SFPT,\n"
      "P.PREDMETZASTAVE, P.NACINOBRACUNASTO, P.SFSTO, P.IDPOGTRP, P.PREDDOSP, P.GLVTCJODK,\n"
      "P.TIPUPRAVICENJA from NETPTVP PV, NETPT P\n"
      "where PV.IDNETPTVP=:IDNETPTVP\n"
      "and Pv.IDNETPT=P.IDNETPT");
  source.Set("IDNETPTVP", idNetPtVp).Open();
  // A missing line, or no such kind, throws InternalError before any id is taken.
  if (!source.Next() || source.Get("SFPT").IsNull()) throw RadodError(ec::InternalError);
  const int64_t id = NewRightId();
  const DateTime today = Clock::Today();
  data::db::Query insert(
      db,
      "INSERT INTO NETPT "
      "(IDNETPT,IDNETPAKET,SFPT,SFDJV,SFSTO,IDPOG,IDPOGDPT,IDPOGTRP,DAN,DANKNZ,\n"
      " GLVTCJODK,PREDDOSP,TIPUPRAVICENJA,DANIZBRISA,NACINOBRACUNASTO,IZBRIS,STATUS, IDPT)\n"
      "VALUES(:IDNETPT,:IDNETPAKET,:SFPT,:SFDJV,:SFSTO,:IDPOG,:IDPOGDPT,:IDPOGTRP,:DAN,:DANKNZ,\n"
      " :GLVTCJODK,:PREDDOSP,:TIPUPRAVICENJA,:DANIZBRISA,:NACINOBRACUNASTO,'D','V', :IDPT )");
  // IDPT links the new right to the register right being released.
  insert.Set("IDNETPT", id).Set("IDNETPAKET", idNetPaket).Set("IDPT", idPt);
  for (const char* column : {"SFPT", "SFDJV", "SFSTO", "IDPOG", "IDPOGDPT", "IDPOGTRP", "GLVTCJODK",
                             "PREDDOSP", "TIPUPRAVICENJA"})
    insert.Set(column, source.Get(column));
  const Value method = source.Get("NACINOBRACUNASTO");
  insert.Set("NACINOBRACUNASTO", method.IsNull() ? Value("0") : method);
  // All three dates come from one reading of today, so they are equal.
  insert.Set("DAN", today).Set("DANKNZ", today).Set("DANIZBRISA", today);
  source.Close();
  insert.Execute();
  return id;
}

}  // namespace radod::domain::rights
