// Saving pending rights: the branch screen's save, the head office's status and service, and
// the fee a head-office clerk sets on a security line.
#include "common/clock.h"
#include "common/errors.h"
#include "data/db/transaction_scope.h"
#include "domain/orders/row_values.h"
#include "domain/rights/query_packets.h"
#include "domain/rights/third_right_bodm.h"

namespace radod::domain::rights {

using data::Value;
using orders::IntOf;
using orders::TextOf;

namespace {

// An empty optional binds as null.
template <typename T>
Value OptionalOrNull(const std::optional<T>& value) {
  return value ? Value(*value) : Value();
}

// R and Z count as final for both SaveRight and SaveRightStatus.
bool IsFinalStatus(const std::string& status) { return status == "R" || status == "Z"; }

}  // namespace

int64_t TTHIRDRIGHT::SaveRight(const RightValues& values) {
  data::db::Connection& db = DM()->dbKiv();
  // The kind's PREDMETZASTAVE and calculation method are read first. An unknown SFPT throws
  // InternalError before anything is written.
  data::db::Query kind(db, "SELECT PREDMETZASTAVE, NACINOBRACUNASTO FROM SFPT WHERE SFPT = :SFPT");
  kind.Set("SFPT", values.sfPt).Open();
  if (!kind.Next()) throw RadodError(ec::InternalError);
  const Value predmet = kind.Get("PREDMETZASTAVE"), method = kind.Get("NACINOBRACUNASTO");
  kind.Close();

  // Only a nonzero id that LocateRight finds is updated. Its package must match and its status
  // must not be final.
  const bool exists = values.idNetPt != 0 && LocateRight(values.idNetPt);
  if (exists) {
    if (IntOf(Field("IDNETPAKET")) != values.idNetPaket)
      throw RadodError(ec::PTNotInPackage,
                       {std::to_string(values.idNetPt), std::to_string(values.idNetPaket)});
    if (IsFinalStatus(TextOf(Field("STATUS"))))
      throw RadodError(ec::PTStatusFinal, {std::to_string(values.idNetPt)});
  }
  // A nonzero id that is not found is inserted under that same id. Only an id of 0 takes
  // NewRightId.
  const int64_t id = values.idNetPt != 0 ? values.idNetPt : NewRightId();

  // Every save resets IZBRIS to N and STATUS to V, and sets DANKNZ to today.
  std::vector<std::pair<std::string, Value>> params = {
      {"IDNETPT", id},
      {"IDNETPAKET", values.idNetPaket},
      {"SFPT", values.sfPt},
      {"IDPOG", values.idPog},
      {"IDPOGDPT", OptionalOrNull(values.idPogDpt)},
      {"SFDJV", values.sfDjv},
      {"DAN", OptionalOrNull(values.dan)},
      {"DANKNZ", Clock::Today()},
      {"NACINOBRACUNASTO", method.IsNull() ? Value("0") : method},
      {"IZBRIS", "N"},
      {"STATUS", "V"},
      {"SFPRTEM", OptionalOrNull(values.sfPrTem)},
      {"VELJADO", OptionalOrNull(values.veljaDo)},
      {"PRTEMOPOMBA", TextOrNull(orders::CutToWidth(values.prTemOpomba, 120))},
      {"TIPUPRAVICENJA", TextOrNull(values.tipUpravicenja)},
      {"PREDDOSP", TextOrNull(values.predDosp)},
      {"PREDMETZASTAVE", predmet}};
  // Optional columns, each only when given; the clearing member is always written.
  std::vector<std::pair<std::string, Value>> optional;
  if (values.glavnica) optional.emplace_back("GLAVNICA", *values.glavnica);
  if (values.obresti) optional.emplace_back("OBRESTI", *values.obresti);
  if (values.vrd) optional.emplace_back("VRD", *values.vrd);
  if (values.glvTcjOdk) optional.emplace_back("GLVTCJODK", *values.glvTcjOdk);
  if (values.sfSto) optional.emplace_back("SFSTO", *values.sfSto);
  optional.emplace_back("IDPOGTRP", values.idPogTrp);

  std::string sql;
  if (exists) {
    sql =
        "UPDATE NETPT\n"
        "SET IDNETPAKET = :IDNETPAKET, SFPT = :SFPT, IDPOG = :IDPOG, IDPOGDPT = :IDPOGDPT, SFDJV = "
        ":SFDJV, DAN=:DAN, DANKNZ=:DANKNZ, NACINOBRACUNASTO=:NACINOBRACUNASTO,\n"
        " IZBRIS = :IZBRIS, STATUS = :STATUS, SFPRTEM = :SFPRTEM, VELJADO = :VELJADO, PRTEMOPOMBA "
        "= :PRTEMOPOMBA, TIPUPRAVICENJA = :TIPUPRAVICENJA, PREDDOSP = :PREDDOSP, PREDMETZASTAVE = "
        ":PREDMETZASTAVE \n";
    // Absent optional columns stay out of the SET list, so an update keeps their stored values.
    // For example, with only glavnica given, the tail sets GLAVNICA and IDPOGTRP.
    for (const auto& [name, value] : optional) sql += ", " + name + " = :" + name;
    // Only the right being saved changes.
    sql += "\n WHERE IDNETPT = :IDNETPT";
  } else {
    std::string names, binds;
    // The insert leaves out absent optional columns, so the database supplies their defaults.
    for (const auto& [name, value] : optional) {
      names += ", " + name;
      binds += ", :" + name;
    }
    sql =
        "INSERT INTO NETPT (IDNETPT, IDNETPAKET, SFPT, IDPOG, IDPOGDPT, SFDJV, DAN, DANKNZ, "
        "NACINOBRACUNASTO,IZBRIS, STATUS, SFPRTEM, VELJADO, PRTEMOPOMBA, TIPUPRAVICENJA, PREDDOSP, "
        "PREDMETZASTAVE " +
        names +
        ")\n VALUES(:IDNETPT, :IDNETPAKET, :SFPT, :IDPOG, :IDPOGDPT, :SFDJV, :DAN, :DANKNZ, "
        ":NACINOBRACUNASTO,:IZBRIS, :STATUS, :SFPRTEM, :VELJADO, :PRTEMOPOMBA, :TIPUPRAVICENJA, "
        ":PREDDOSP, :PREDMETZASTAVE " +
        binds + ")";
  }
  // The optional values are appended to the binds after the fixed ones, so every name in the SQL
  // has a value.
  params.insert(params.end(), optional.begin(), optional.end());
  data::db::TransactionScope transaction(db);
  data::db::Query write(db, sql);
  for (const auto& [name, value] : params) write.Set(name, value);
  write.Execute();
  transaction.Commit();
  return id;
}

int64_t TTHIRDRIGHT::SaveRightStatus(const data::DataSet& request) {
  // An inactive or empty request writes nothing and answers 0.
  if (!request.Active() || request.IsEmpty()) return 0;
  const std::optional<int64_t> id = orders::RequestInt(request, "IDNETPT");
  // A request without an IDNETPT value, or one naming a right LocateRight cannot find, throws
  // InternalError.
  if (!orders::HasField(request, "IDNETPT") || !id || !LocateRight(*id))
    throw RadodError(ec::InternalError);
  const std::string current = TextOf(Field("STATUS"));
  // Without a Status field, the current status is written back unchanged. For example, current Z
  // with a request for R passes, while Z with a request for V throws.
  std::string status =
      orders::HasField(request, "Status") ? orders::RequestText(request, "Status") : current;
  // A right accepted into the register keeps its status; a decided one does not go back.
  if ((current == "R" && status != "R") || (IsFinalStatus(current) && status == "V"))
    throw RadodError(ec::PTStatusFinal, {std::to_string(*id)});
  const std::optional<int64_t> sfSto = orders::RequestInt(request, "SFSTO");
  data::db::Connection& db = DM()->dbKiv();
  data::db::TransactionScope transaction(db);
  std::string sql = "UPDATE NETPT SET STATUS = :STATUS";
  // SFSTO is written only when it is positive; an absent value or 0 keeps the stored service.
  if (sfSto && *sfSto > 0) sql += ", SFSTO = :SFSTO";
  data::db::Query write(db, sql + " WHERE IDNETPT = :IDNETPT");
  write.Set("STATUS", TextOrNull(status)).Set("IDNETPT", *id);
  if (sfSto && *sfSto > 0) write.Set("SFSTO", *sfSto);
  write.Execute();
  transaction.Commit();
  // Locating the right again after the commit leaves it as the current right for the caller.
  LocateRight(*id);
  return *id;
}

void TTHIRDRIGHT::SetRegisteredService(int64_t idNetPt, int64_t sfSto) {
  data::db::Connection& db = DM()->dbKiv();
  // Looks up the register right linked to this pending right.
  const int64_t idPt = IntOf(
      QueryValue(db, "SELECT IDPT FROM NETPT\nWHERE IDNETPT = :IDNETPT", {{"IDNETPT", idNetPt}}));
  // A pending right without a register link (IDPT below 1) changes nothing.
  if (idPt < 1) return;
  // The service is written to the register right in PT, not to the pending right.
  db.Execute("UPDATE PT SET SFSTO=:SfSto \nWHERE IDPT = :IDPT", {{"SfSto", sfSto}, {"IDPT", idPt}});
}

bool TTHIRDRIGHT::SetSecurityFee(int64_t idNetPtVp, double amount) {
  // The fee goes to VRDSTO of that one security line. The answer is true whether or not a line
  // matched.
  DM()->dbKiv().Execute(" UPDATE NETPTVP SET VRDSTO=:VrdSto \n WHERE IDNETPTVP=:IDNETPTVP ",
                        {{"VrdSto", amount}, {"IDNETPTVP", idNetPtVp}});
  return true;
}

}  // namespace radod::domain::rights
