// The holdings entry of an accepted right of a third party: for every security line of the
// register right one holding movement that blocks or frees the pledged quantity.
#include "domain/holdings/right_holdings_entry.h"

#include <string>
#include <vector>

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/db/transaction_scope.h"
#include "domain/holdings/currency_rates.h"
#include "domain/holdings/dog_bodm.h"
#include "domain/holdings/security_valuation_data.h"
#include "domain/orders/row_values.h"

namespace radod::domain::holdings {
namespace {

using data::Value;
using orders::FloatOf;
using orders::IntOf;
using orders::TextOf;

// One security line of the register right, with the pending request it is entered for.
struct RightLine {
  // idDog is the movement the line keeps in PTVP.IDDOG, or 0 when it has none. idPog comes from
  // the right, idPogDpt from the line.
  int64_t idPtVp = 0, sfVp = 0, idPogDpt = 0, idDog = 0, idPog = 0;
  double lot = 0;  // the line's quantity less its releases
  std::string sfDjv, sfTp3, sfFis, sfGlvEnt, sfVltNmn, sfVln;
  DateTime dan;
};

// What the pending request does to the register right.
struct PendingRequest {
  bool deletion = false;  // a deletion of the whole right (IZBRIS "D", not of the release kind)
  bool release = false;   // a release of part of the right's quantities (the release kind)
  std::optional<DateTime> releaseDay;  // DANIZBRISA of the request
};

// Without a request row, both flags stay false and there is no release day. IZBRIS 'D' counts as a
// release when the right type's SFTP3 is 'Y' and as a deletion otherwise. The left join keeps a
// request whose type is missing, which then counts as a deletion.
PendingRequest ReadPendingRequest(data::db::Connection& connection, int64_t idNetPt) {
  data::db::Query q(connection,
                    "SELECT N.IZBRIS, N.DANIZBRISA, S.SFTP3 FROM NETPT N LEFT OUTER JOIN SFPT S "
                    "ON S.SFPT = N.SFPT WHERE N.IDNETPT = :IDNETPT");
  q.Set("IDNETPT", idNetPt).Open();
  PendingRequest request;
  if (!q.Next()) return request;
  const bool removes = Trim(TextOf(q.Get("IZBRIS"))) == "D";
  const bool releaseKind = Trim(TextOf(q.Get("SFTP3"))) == "Y";
  request.release = removes && releaseKind;
  request.deletion = removes && !releaseKind;
  if (!q.Get("DANIZBRISA").IsNull())
    request.releaseDay = q.Get("DANIZBRISA").AsDateTime().DateOnly();
  return request;
}

// The lot subtracts every PTVPDEL release of the line: a line of 100 with releases of 30 and 20
// reads 50. Codes are trimmed because they are later compared as exact strings, and the IDPTVP
// order keeps the writing order stable.
std::vector<RightLine> ReadLines(data::db::Connection& connection, int64_t idNetPt) {
  data::db::Query q(
      connection,
      "SELECT N.IDNETPT, P.IDPTVP, P.IDPT, P.SFVP, P.IDPOGDPT,\n"
      "  P.LOT-NVL((select sum(LOT) from PTVPDEL where idptvp=P.idptvp),0) as Lot, "
      "P.IDDOG, 0 as IDDOGIZBRIS,\n"
      "  PT.SfDjv,   PT.IdPog,   PT.Dan,   PT.SfPT,   PT.PredmetZastave,   "
      "PT.NacinObracunaSto,\n"
      "  PT.SfSto,   PT.Vrd,   S.SfTP3,   F.SfFis,   SFVP.SfGlvEnt,   SFVP.SfVltNmn,  "
      "SFVP.SfVln\n"
      "FROM   PTVP P   JOIN PT ON     PT.IdPt = P.IdPt\n"
      "  JOIN SFPT S ON     S.SfPT = PT.SfPT\n"
      "  JOIN SFVP ON     SFVP.SfVp = P.SfVp\n"
      "  JOIN FIN F ON     F.SfFin = SFVP.SfFin\n"
      "  JOIN NETPT N ON N.IDPT=PT.IDPT\n"
      "WHERE N.IDNETPT = :IDNETPT\nORDER BY P.IDPTVP");
  q.Set("IDNETPT", idNetPt).Open();
  std::vector<RightLine> lines;
  while (q.Next()) {
    RightLine l;
    l.idPtVp = IntOf(q.Get("IDPTVP"));
    l.sfVp = IntOf(q.Get("SFVP"));
    l.idPogDpt = IntOf(q.Get("IDPOGDPT"));
    l.idDog = IntOf(q.Get("IDDOG"));
    l.idPog = IntOf(q.Get("IDPOG"));
    l.lot = FloatOf(q.Get("LOT"));
    l.sfDjv = TextOf(q.Get("SFDJV"));
    l.sfTp3 = std::string(Trim(TextOf(q.Get("SFTP3"))));
    l.sfFis = TextOf(q.Get("SFFIS"));
    l.sfGlvEnt = std::string(Trim(TextOf(q.Get("SFGLVENT"))));
    l.sfVltNmn = std::string(Trim(TextOf(q.Get("SFVLTNMN"))));
    l.sfVln = std::string(Trim(TextOf(q.Get("SFVLN"))));
    // A right without a day is dated today rather than the zero date.
    l.dan = q.Get("DAN").IsNull() ? Clock::Today() : q.Get("DAN").AsDateTime().DateOnly();
    lines.push_back(std::move(l));
  }
  return lines;
}

struct EventDefinition {
  int64_t sfDog = 0;
  std::string sfDjv, sfFis, sfPdg;
};

// Only an active definition (Akt 'D') whose SfType is null or other than 'P' qualifies. No match,
// or a match with SFDOG 0, fails with the three keys.
EventDefinition RequireEvent(data::db::Connection& connection, const std::string& sfDjv,
                             const std::string& sfFis, const std::string& sfPdg) {
  data::db::Query q(connection,
                    "SELECT * FROM SFDOG\nWHERE SfDjv = :SfDjv\nAND SfFis = :SfFis\n"
                    "AND SfPdg = :SfPdg\nAND ((SfType is null) or (SfType <> 'P'))\nAND Akt = 'D'");
  q.Set("SfDjv", sfDjv).Set("SfFis", sfFis).Set("SfPdg", sfPdg).Open();
  EventDefinition e;
  if (q.Next()) {
    e.sfDog = IntOf(q.Get("SFDOG"));
    e.sfDjv = TextOf(q.Get("SFDJV"));
    e.sfFis = TextOf(q.Get("SFFIS"));
    e.sfPdg = TextOf(q.Get("SFPDG"));
  }
  if (e.sfDog == 0) throw RadodError(ec::NoSfDog, {sfDjv, sfFis, sfPdg});
  return e;
}

// The security's latest price on or before the day on any market; 0 without one.
double LatestPrice(data::db::Connection& connection, int64_t sfVp, DateTime day) {
  // Works in two steps: first the latest priced day on any market, then that day's newest price by
  // IdTcn.
  data::db::Query last(connection,
                       "SELECT MAX(Dan) AS Dan\nFROM TCN\nWHERE SfVp = :SfVp\nAND Dan <= :Dan\n"
                       "AND Tcj IS NOT NULL");
  last.Set("SfVp", sfVp).Set("Dan", day).Open();
  if (!last.Next() || last.Get("DAN").IsNull()) return 0;
  const Value priceDay = last.Get("DAN");
  data::db::Query q(connection,
                    "SELECT * FROM tcn\nWHERE sfvp = :sfvp \nAND dan = :Dan\nAND tcj IS NOT NULL\n"
                    "ORDER BY idtcn DESC");
  q.Set("sfvp", sfVp).Set("Dan", priceDay).Open();
  return q.Next() ? FloatOf(q.Get("TCJ")) : 0;
}

std::string DefaultSfZrr(data::db::Connection& connection, const EuroChangeoverRow& euro,
                         const std::string& sfVlt, const std::string& sfDjv) {
  data::db::Query q(connection, "select sfvp from SFVP\nwhere sffin='G'\nand sfvltnmn=:SfVlt");
  q.Set("SfVlt", sfVlt).Open();
  const bool homeCash = q.Next() && IntOf(q.Get("SFVP")) == euro.sfVpFrom && euro.sfVpFrom != 0;
  if (!homeCash || sfDjv == "X") return "C";
  if (sfDjv == "U" || sfDjv == "N" || sfDjv == "C") return "7";
  if (sfDjv == "L" || sfDjv == "T" || sfDjv == "I" || sfDjv == "V") return "6";
  throw RadodError(ec::ErrorSfZrrMissingSfDjv, {sfDjv});
}

Value BrokerOf(data::db::Connection& connection, const std::string& user) {
  // A blank user leaves the broker null. An update then keeps the movement's broker through
  // COALESCE, and an insert stores null.
  if (Trim(user).empty()) return Value();
  data::db::Query q(connection, "SELECT SfBrk FROM USR WHERE Usr = :Usr");
  q.Set("Usr", user).Open();
  return q.Next() ? q.Get("SFBRK") : Value();
}

bool MovementExists(data::db::Connection& connection, int64_t idDog) {
  // Id 0 marks a line without a movement, so no query is needed.
  if (idDog == 0) return false;
  data::db::Query q(connection, "SELECT IdDog FROM DOG WHERE IdDog = :IdDog");
  q.Set("IdDog", idDog).Open();
  return q.Next();
}

double ReservedOf(data::db::Connection& connection, int64_t idDog) {
  data::db::Query q(connection, "SELECT Rez FROM DOG WHERE IdDog = :IdDog");
  q.Set("IdDog", idDog).Open();
  return q.Next() ? FloatOf(q.Get("REZ")) : 0;
}

// A sequence query that returns no row is reported as a missing sequence.
int64_t NewMovementId(data::db::Connection& connection) {
  data::db::Query q(connection, "SELECT DOG_IDDOG_SEQ.NEXTVAL AS NewId FROM dual");
  q.Open();
  if (!q.Next()) throw RadodError(ec::DbNoSequence, {"DOG_IDDOG_SEQ"});
  return q.Get("NewId").AsInt();
}

// The values of one movement, in the order of the statements below.
const char* const kColumns[] = {
    "SFDJV",    "SFFIS",  "SFPDG", "SFDOG", "IDPOGDPT", "DAN",      "ZPD",     "DANKNZ", "SFVP",
    "SFGLVENT", "SFVLT",  "SFVLN", "LOT",   "TCJVLT",   "GLVTCJ",   "GLVVLT",  "OBRVLT", "REVVLT",
    "SFKPN",    "TCJTVL", "SFZRR", "GOT",   "VPL",      "TER",      "OBV",     "VP",     "ZLZ",
    "STO",      "DVK",    "REZ",   "IDNAL", "IDZKL",    "SFVLTKNJ", "SFVPGOT", "IDOBD"};

class MovementWriter {
 public:
  // The changeover row and the broker are read once per writer and reused for every line of the
  // right.
  MovementWriter(data::db::Connection& connection, const std::string& user)
      : connection_(connection),
        euro_(ReadEuroChangeover(connection)),
        sfBrk_(BrokerOf(connection, user)) {}

  // Writes the movement of the line with the event; answers its id.
  int64_t Write(const RightLine& line, int64_t idDog, const std::string& sfPdg, double lot,
                DateTime dan) {
    // The event is looked up first, so a missing event definition fails before anything is written
    // for the line.
    const EventDefinition event = RequireEvent(connection_, line.sfDjv, line.sfFis, sfPdg);
    const std::string sfVlt = line.sfVltNmn;
    // A line without a rate list reads its rates from list '0'.
    const std::string sfVln = line.sfVln.empty() ? "0" : line.sfVln;
    const double glvTcj = LatestPrice(connection_, line.sfVp, dan);
    double glvVlt = glvTcj, obrVlt = 0, revVlt = 0;
    Value sfKpn;
    // A percent-quoted security must have valuation data; a failure here propagates. The price is
    // scaled by glvOsn, so price 98 and glvOsn 1000 give glvVlt 980.
    if (line.sfGlvEnt == "%") {
      const SecurityValuationData data = ReadSecurityValuationData(connection_, line.sfVp, dan);
      glvVlt = glvTcj * data.glvOsn / 100, obrVlt = data.obrTrn, revVlt = data.revTrn;
      if (data.sfKpn != 0) sfKpn = data.sfKpn;
    } else {
      try {
        const SecurityValuationData data = ReadSecurityValuationData(connection_, line.sfVp, dan);
        if (data.sfKpn != 0) sfKpn = data.sfKpn;
      } catch (const RadodError&) {
        // A security not quoted in percent carries no coupon amounts on the movement.
      }
    }
    const bool cash = line.sfFis == "G";
    // Event 'y' blocks the lot and 'Y' frees it: a pledge of 50 writes Rez 50, and its release
    // writes −50. Cash never reserves anything.
    const double rez = cash ? 0 : (event.sfPdg == "y" ? lot : event.sfPdg == "Y" ? -lot : 0);
    const Value idObd = AccountingPeriodOf(connection_, dan);

    // Each value is bound to the kColumns name at the same index, so both lists must keep the same
    // order and length. Missing rates are stored as 0, and GOT through DVK are written as 0.0.
    const std::vector<Value> values = {
        event.sfDjv,
        event.sfFis,
        event.sfPdg,
        event.sfDog,
        NullIfZero(line.idPogDpt),
        dan,
        dan,
        Clock::Today(),
        line.sfVp,
        line.sfGlvEnt,
        sfVlt,
        sfVln,
        lot,
        RateOrHome(connection_, euro_, sfVln, sfVlt, dan).value_or(0),
        glvTcj,
        glvVlt,
        obrVlt,
        revVlt,
        sfKpn,
        RateOrHome(connection_, euro_, "0", "E", dan).value_or(0),
        DefaultSfZrr(connection_, euro_, sfVlt, line.sfDjv),
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        0.0,
        rez,
        0,
        0,
        euro_.sfVltFrom,
        cash ? line.sfVp : euro_.sfVpFrom,
        idObd};

    // An existing movement is updated in place: IDPOG is kept, the broker is kept when none is
    // given, and the listed references are set to null. Otherwise a new id is drawn and IDPOG is
    // taken from the line.
    const bool edit = MovementExists(connection_, idDog);
    std::string sql;
    if (edit) {
      sql = "UPDATE DOG SET IDDOGSTO = NULL";
      for (const char* column : kColumns) sql += std::string(", ") + column + " = :" + column;
      sql +=
          ", SFBRK = COALESCE(:SFBRK, SFBRK), IDVPLPRV = COALESCE(IDVPLPRV, 0), IDPOGUPR = NULL, "
          "IDPOGPSR = NULL, IDPOGTRP = NULL, IDPOGPRV = NULL, SFVPSKL = NULL "
          "WHERE IDDOG = :IDDOG";
    } else {
      idDog = NewMovementId(connection_);
      std::string names = "IDDOG, IDPOG, SFBRK, IDVPLPRV", params = ":IDDOG, :IDPOG, :SFBRK, 0";
      for (const char* column : kColumns)
        names += std::string(", ") + column, params += std::string(", :") + column;
      sql = "INSERT INTO DOG (" + names + ") VALUES (" + params + ")";
    }
    data::db::Query q(connection_, sql);
    // Binding walks values by index, which needs values and kColumns to have exactly the same
    // number of entries.
    for (size_t i = 0; i < values.size(); ++i) q.Set(kColumns[i], values[i]);
    q.Set("IDDOG", idDog).Set("SFBRK", sfBrk_);
    if (!edit) q.Set("IDPOG", line.idPog);
    q.Execute();
    return idDog;
  }

 private:
  static Value NullIfZero(int64_t v) { return v == 0 ? Value() : Value(v); }

  data::db::Connection& connection_;
  EuroChangeoverRow euro_;
  Value sfBrk_;
};

}  // namespace

void TDOGBODM::PostRightToHoldings(int64_t idNetPt, bool release, const std::string& user,
                                   std::optional<DateTime> date) {
  data::db::Connection& connection = DM()->dbKiv();
  // Commit runs only after every line is written, so an exception part way through skips it.
  data::db::TransactionScope scope(connection);
  const PendingRequest request = ReadPendingRequest(connection, idNetPt);
  // A deletion, or a release flag given for a request that is not a partial release, frees what
  // the line still blocks; it is dated the given day, the request's release day or today,
  // never the zero date.
  const bool freesAll = request.deletion || (release && !request.release);
  const DateTime releaseDay = date ? date->DateOnly() : request.releaseDay.value_or(Clock::Today());
  MovementWriter writer(connection, user);
  for (const RightLine& line : ReadLines(connection, idNetPt)) {
    if (line.sfTp3 == "Z" && !freesAll) {
      // Passing the line's own id updates that movement while it still exists. Otherwise a new
      // movement is made and linked back into PTVP, so the next call finds it.
      const int64_t idDog = writer.Write(line, line.idDog, "y", line.lot, line.dan);
      if (idDog != line.idDog) {
        data::db::Query link(connection, "UPDATE PTVP SET IDDOG = :IDDOG WHERE IDPTVP = :IDPTVP");
        link.Set("IDDOG", idDog).Set("IDPTVP", line.idPtVp).Execute();
      }
    } else if (line.sfTp3 == "Z") {
      // What the line's own movement blocks (the remaining quantity for cash, which blocks
      // nothing, and for a line without a movement of its own).
      const bool own = line.sfFis != "G" && MovementExists(connection, line.idDog);
      // For example, an own movement reserving 40 leads to a release movement with Rez −40.
      // Nothing is written when 0 remains blocked.
      const double blocked = own ? ReservedOf(connection, line.idDog) : line.lot;
      if (blocked != 0) writer.Write(line, 0, "Y", blocked, releaseDay);
    } else if (line.sfTp3 == "Y") {
      // A line of a release-type right always books a release of its remaining lot on the release
      // day, whatever the flags say.
      writer.Write(line, 0, "Y", line.lot, releaseDay);
    }
  }
  scope.Commit();
}

void PostRightToHoldings(data::pool::TDM& dm, int64_t idNetPt, bool release,
                         const std::string& user, double /*reserved*/,
                         std::optional<DateTime> date) {
  // A temporary module over the caller's data module does the work of this free function.
  TDOGBODM(&dm).PostRightToHoldings(idNetPt, release, user, date);
}

}  // namespace radod::domain::holdings
