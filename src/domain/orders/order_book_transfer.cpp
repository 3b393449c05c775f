// The order-book transfer, its candidate test and the automatic-finishing test.
#include "domain/orders/order_book_transfer.h"

#include <map>

#include "common/clock.h"
#include "data/ids/id_bodm.h"
#include "data/query/filter_table.h"
#include "domain/orders/database_time.h"
#include "domain/orders/net_nrc_bodm.h"
#include "domain/orders/row_values.h"
#include "domain/orders/st_counter.h"
#include "security/actionlog/act_bodm.h"
#include "security/actionlog/action_log_hooks.h"
#include "security/rights/rgt_bodm.h"
#include "settings/process_settings.h"

namespace radod::domain::orders {
namespace {

using data::Value;

// Selects the package's buy ("N") and sell ("P") orders still in status "V", together with the
// package contract's fields and the security's currency. The outer joins keep orders whose
// contract or security row is missing, and those columns then read as null.
constexpr const char* kInputOrders =
    "SELECT N.IdNetNrc, N.IdNetPaket, N.Transakcija, N.Status, N.Vneseno, N.VnesenoMills, N.IdNrc, "
    "N.StNrc, "
    "N.SfRcn, N.Lot, N.VrdNrc, N.SfVP, V.SfVltNmn, N.GlvTcj, N.Dan, N.Rok, N.GlvTcjIce as LotMin, "
    "N.SfNrcTcj, "
    "N.SfNrcTrm, N.SfNrcPgj, N.Ptz, N.Opomba, N.PvzPrj, N.PvzPrjVrd, N.InvVrdNrc, N.SfVP2, "
    "N.OpombaC, N.IdPogPsr, "
    "N.IdNetNrcGen, N.SfPri, N.SfPro, N.BestExec, N.BeKlavzulaId, N.ProKlavzulaId, N.SfSnr, "
    "N.GlvTcjLim, "
    "P.SfOsbPog, P.SfOrg AS SfOrgPog, P.KrtKDD, P.SfDjv, N.SfTrx FROM NetNrc N JOIN NetPaket NP ON "
    "NP.IdNetPaket = "
    "N.IdNetPaket LEFT OUTER JOIN POG P ON P.IdPog = NP.IdPog LEFT OUTER JOIN SFVP V ON V.SfVp = "
    "N.SfVp WHERE "
    "NP.IdNetPaket = :IdNetPaket AND N.Transakcija IN ('N', 'P') AND N.Status = 'V'";

// These are the package codes that follow a send in kPackageStatuses: "P" Poslano, "O" V obdelavi
// and "Z" Obdelano.
bool IsSentStatus(const std::string& status) {
  return status == "P" || status == "O" || status == "Z";
}

// The order-book row an order would write to: nothing when it is no candidate, 0 for a new
// row (send mode), else the row to update (save mode).
std::optional<int64_t> CandidateRow(data::db::Connection& db, int64_t idNetNrc,
                                    const std::string& packageStatus, bool sendMode) {
  // In send mode an order is a candidate only while no NRC row points at it. A count of 0 answers
  // 0 (insert), and a count of 1 answers nothing, so a repeated send writes no second row.
  if (sendMode) {
    data::db::Query q(db, "SELECT COUNT(IdNrc) AS Stevilo FROM NRC WHERE IdNetNrc = :IdNetNrc");
    q.Set("IdNetNrc", idNetNrc).Open();
    return q.Next() && IntOf(q.Get(size_t{0})) == 0 ? std::optional<int64_t>(0) : std::nullopt;
  }
  // In save mode exactly one NRC row must point at the order, and its SfPSnr must be "V" or "O".
  // Two rows, or one row with any other SfPSnr, leave the order untouched.
  if (!IsSentStatus(packageStatus)) return std::nullopt;
  data::db::Query q(db, "SELECT IdNrc, SfPSnr FROM NRC WHERE IdNetNrc = :IdNetNrc");
  q.Set("IdNetNrc", idNetNrc).Open();
  std::optional<int64_t> row;
  int count = 0;
  while (q.Next()) {
    ++count;
    const std::string sfPSnr = TextOf(q.Get("SfPSnr"));
    if (sfPSnr == "V" || sfPSnr == "O") row = IntOf(q.Get("IdNrc"));
  }
  return count == 1 ? row : std::nullopt;
}

// Orders of fund marketing never reach the order book.
bool SkippedActivity(const data::db::Query& order, int64_t packageIdPog,
                     const std::string& packageSfDjv) {
  // With a contract (IdPog not 0) the order row's SfDjv from POG decides; without one, the
  // package's own SfDjv does.
  const std::string activity = packageIdPog != 0 ? TextOf(order.Get("SfDjv")) : packageSfDjv;
  return activity == "X";
}

// Looks for a market with SFTRZ '2' where the security is listed on the day: listed on or before
// it and not delisted by then. The answer is 0 when there is none. With several markets the first
// group returned wins, since the query has no ORDER BY.
int64_t MarketOfDay(data::db::Connection& db, int64_t sfVp, DateTime day) {
  data::db::Query q(db,
                    "SELECT KTC.SfTrg, MAX(KTC.Dan) AS Dan, TRG.SFDRZTRG AS SFDRZ FROM KTC, TRG "
                    "WHERE KTC.SfTrg = "
                    "TRG.SfTrg AND TRG.SFTRZ = '2' AND KTC.SfVp = :SfVp AND KTC.Dan <= :Dan AND "
                    "(KTC.DanPrk > :Dan OR "
                    "KTC.DanPrk IS NULL) GROUP BY KTC.SfTrg, TRG.SFDRZTRG");
  // The date part alone is bound, for both the listing start and the delisting comparison.
  q.Set("SfVp", sfVp).Set("Dan", day.DateOnly()).Open();
  return q.Next() ? IntOf(q.Get(size_t{0})) : 0;
}

// The text is "nzv ime" of person SfOsbPoo when that is positive, else of the contract's holder.
// It is empty without either, or when no OSB row is found.
std::string PlacedBy(data::db::Connection& db, int64_t sfOsbPoo, const Value& idPog) {
  const bool byPerson = sfOsbPoo > 0;
  if (!byPerson && idPog.IsNull()) return {};
  data::db::Query q(
      db,
      byPerson
          ? "SELECT nzv, ime FROM osb  WHERE sfosb = :id "
          : "SELECT nzv, ime FROM osb  WHERE sfosb = (SELECT sfosb FROM pog WHERE idpog = :id) ");
  q.Set("id", byPerson ? Value(sfOsbPoo) : idPog).Open();
  if (!q.Next()) return {};
  return TextOf(q.Get("nzv")) + " " + TextOf(q.Get("ime"));
}

}  // namespace

// Applies the same filters as step 1 of the transfer but stops at the first candidate. The ids are
// collected and the cursor closed before CandidateRow queries the same connection.
bool HasTransferCandidates(data::pool::TDM& dm, int64_t idNetPaket,
                           const std::string& packageStatus, int64_t packageIdPog,
                           const std::string& packageSfDjv, bool sendMode) {
  data::db::Query q(dm.dbKiv(), kInputOrders);
  q.Set("IdNetPaket", idNetPaket).Open();
  std::vector<int64_t> orders;
  while (q.Next())
    if (!SkippedActivity(q, packageIdPog, packageSfDjv)) orders.push_back(IntOf(q.Get("IdNetNrc")));
  q.Close();
  for (int64_t id : orders)
    if (CandidateRow(dm.dbKiv(), id, packageStatus, sendMode)) return true;
  return false;
}

void TransferToOrderBook(data::pool::TDM& dm, data::DataSet& package,
                         const TransferOptions& options) {
  data::db::Connection& db = dm.dbKiv();
  const int64_t idNetPaket = IntOf(package.Get("IDNETPAKET"));
  const std::string status = TextOf(package.Get("STATUS"));
  const Value idPog = package.Get("IDPOG");
  const std::string packageSfDjv = TextOf(package.Get("SFDJV"));

  // 1. Candidates, with the row each one writes to.
  struct Candidate {
    // The input row keyed by the column names the query reports, with the target from
    // CandidateRow: 0 inserts a row, any other value updates that IdNrc.
    std::map<std::string, Value> order;
    int64_t idNrc;
  };
  std::vector<Candidate> candidates;
  {
    data::db::Query q(db, kInputOrders);
    q.Set("IdNetPaket", idNetPaket).Open();
    std::vector<std::map<std::string, Value>> rows;
    while (q.Next()) {
      if (SkippedActivity(q, IntOf(idPog), packageSfDjv)) continue;
      std::map<std::string, Value> row;
      // Later lookups use upper-case keys such as "IDNETNRC", so they match only the names exactly
      // as the query reports them.
      for (size_t i = 0; i < q.Columns().size(); ++i) row[q.Columns()[i].name] = q.Get(i);
      rows.push_back(std::move(row));
    }
    q.Close();
    // The optional is tested, not its value, so a target of 0 (a new row) still counts as a
    // candidate.
    for (auto& row : rows)
      if (auto target = CandidateRow(db, IntOf(row["IDNETNRC"]), status, options.sendMode))
        candidates.push_back({std::move(row), *target});
  }
  // With no candidate nothing is written, and the package gets no send time.
  if (candidates.empty()) return;

  // 3. The send time.
  const DatabaseTime now = DatabaseTimeWithMillis(db);
  // One database time stamps the package here and, below, every row of a first send, so the
  // package and its rows carry the same instant.
  if (options.justSent) {
    package.Set("SPR", now.seconds);
    package.Set("SPRMILLS", now.millis);
  }

  // 4. The rows.
  security::TACTBODM log(&dm);
  // Before each post, a row being inserted without an IDNRC gets a new id from the id generator.
  // The action log records changes keyed by IDNRC.
  data::query::TFilter nrc(&db, "tNRC");
  nrc.SetTableName("NRC");
  nrc.SetIndexFieldNames("IDNRC");
  nrc.AddBeforePost([&dm](data::DataSet& row) {
    if (row.State() == data::DataSetState::Insert && row.Get("IDNRC").IsNull())
      row.Set("IDNRC", data::ids::TIDBODM(&dm).NewId("IDNRC"));
  });
  security::AttachActionLog(nrc, log, "IDNRC", "NRC");
  nrc.OpenFiltered();
  const settings::TEuroChangeover& euro = settings::EuroChangeover();

  for (Candidate& c : candidates) {
    // Uses operator[] on the map, so a column the query did not return reads as a null Value
    // rather than failing.
    auto q = [&c](const char* name) -> const Value& { return c.order[name]; };
    const bool isNew = c.idNrc == 0;
    if (isNew) {
      nrc.Append();
    } else {
      // If the update target has disappeared since the candidate test, the order is skipped
      // without error.
      if (!nrc.FindKeyRange({Value(c.idNrc)})) continue;
      nrc.Edit();
    }
    // On any failure the pending append or edit is cancelled before rethrowing. Rows already
    // posted stay within the caller's transaction.
    try {
      const std::string trans = TextOf(q("TRANSAKCIJA"));
      const std::string tcj = TextOf(q("SFNRCTCJ"));
      const int64_t sfVp = IntOf(q("SFVP"));
      nrc.Set("IDNETNRC", q("IDNETNRC"));
      nrc.Set("IDPOG", idPog);
      for (const char* name : {"SFVP", "SFVP2", "LOT", "VRDNRC", "INVVRDNRC", "SFRCN"})
        nrc.Set(name, q(name));
      // With price type "P" or "p" the price moves to PREUD_CENA and GLVTCJ becomes null. Type
      // "O", or "T" with no price, clears GLVTCJ. After that, SfNrcPgj "L" replaces PREUD_CENA
      // with GLVTCJLIM except for "p". Example: "P", price 10, "L", limit 9 gives GLVTCJ null and
      // PREUD_CENA 9, while "p" keeps PREUD_CENA 10.
      Value glvTcj = q("GLVTCJ"), preudCena;
      if (tcj == "P" || tcj == "p") {
        preudCena = glvTcj;
        glvTcj = Value();
      } else if (tcj == "O" || (tcj == "T" && glvTcj.IsNull())) {
        glvTcj = Value();
      }
      if (tcj != "p" && TextOf(q("SFNRCPGJ")) == "L") preudCena = q("GLVTCJLIM");
      nrc.Set("GLVTCJ", glvTcj);
      nrc.Set("PREUD_CENA", preudCena);
      for (const char* name : {"SFNRCTCJ", "SFNRCTRM", "SFNRCPGJ", "SFTRX"}) nrc.Set(name, q(name));
      nrc.Set("DAN", q("DAN"));
      Value rok = q("ROK");
      // An open validity ("O") on a security that IsUnlimitedVp reports for siEnterMarket gets the
      // far date 31.12.2999.
      if (TextOf(q("SFNRCTRM")) == "O" && dm.IsUnlimitedVp(sfVp, options.siEnterMarket))
        rok = DateTime::FromDate(2999, 12, 31);
      // The zero date is stored as null.
      if (!rok.IsNull() && rok.AsDateTime() == data::ZeroDate()) rok = Value();
      nrc.Set("ROK", rok);
      nrc.Set("SFNRCPRJ", "M");
      nrc.Set("SFORGPRJ", package.Get("SFORG"));
      nrc.Set("SFORGNRC", package.Get("SFORG"));
      nrc.Set("PRJ", q("VNESENO"));
      nrc.Set("PRJMILLIS", q("VNESENOMILLS"));
      nrc.Set("USRNRC", package.Get("USR"));
      nrc.Set("LOTMIN", q("LOTMIN"));
      nrc.Set("NVD", q("OPOMBA"));
      nrc.Set("SFBRK", Value());
      nrc.Set("IDPOGPSR", q("IDPOGPSR"));
      // SFNRC is only filled when empty, so an update keeps the value it has; a buy gives "N" and
      // any other transaction "P".
      if (TextOf(nrc.Get("SFNRC")).empty()) nrc.Set("SFNRC", trans == "N" ? "N" : "P");
      {
        // The unit comes from SFVP and stays null when the order has no security or the security
        // has no row.
        Value unit;
        if (sfVp > 0) {
          data::db::Query u(db, "SELECT SfGlvEnt FROM SFVP WHERE SfVp = :SfVp");
          u.Set("SfVp", sfVp).Open();
          if (u.Next()) unit = u.Get(size_t{0});
        }
        nrc.Set("SFGLVENT", unit);
      }
      // Later saves copy the package's stored send time, so an updated row keeps the time of its
      // first send.
      if (options.justSent) {
        nrc.Set("SPR", now.seconds);
        nrc.Set("SPRMILLIS", now.millis);
      } else {
        nrc.Set("SPR", package.Get("SPR"));
        nrc.Set("SPRMILLIS", package.Get("SPRMILLS"));
      }
      // Type "S" stamps the current database time and type "C" the order's entry time. Every other
      // value is stored as "O" with LOTSTN 0.
      const std::string sfSnr = TextOf(q("SFSNR"));
      if (sfSnr == "S") {
        const DatabaseTime stn = DatabaseTimeWithMillis(db);
        nrc.Set("SFSNR", "S");
        nrc.Set("LOTSTN", q("LOT"));
        nrc.Set("STN", stn.seconds);
        nrc.Set("STNMILLIS", stn.millis);
      } else if (sfSnr == "C") {
        nrc.Set("SFSNR", "C");
        nrc.Set("LOTSTN", q("LOT"));
        nrc.Set("STN", q("VNESENO"));
        nrc.Set("STNMILLIS", q("VNESENOMILLS"));
      } else {
        nrc.Set("SFSNR", "O");
        nrc.Set("LOTSTN", 0.0);
      }
      nrc.Set("LOTZPR", 0.0);
      nrc.Set("SFVPL", trans == "N" ? "+" : "-");
      nrc.Set("PTZ", q("PTZ"));
      for (const char* name : {"IDPSL", "PVZPRJDODTXT", "IDPSLPVZPRJDOD", "SFVLTPRV"})
        nrc.Set(name, Value());
      // This day drives both the currency and the market; an order without a day uses today.
      const DateTime day = q("DAN").IsNull() ? Clock::Today() : q("DAN").AsDateTime();
      // From the changeover day on, the currency is SfVltFrom; before it, "S".
      nrc.Set("SFVLTPVZPRJ", euro.OnOrAfterChangeover(day) ? euro.SfVltFrom : std::string("S"));
      nrc.Set("NRCODD", PlacedBy(db, IntOf(package.Get("SFOSBPOO")), idPog));
      for (const char* name : {"SFPRI", "SFPRO", "BESTEXEC", "BEKLAVZULAID", "PROKLAVZULAID"})
        nrc.Set(name, q(name));
      nrc.Set("SFTRG", MarketOfDay(db, sfVp, day));
      // A package in status "O" leaves SFPSNR as it is.
      if (status == "P") nrc.Set("SFPSNR", "V");
      if (status == "Z") nrc.Set("SFPSNR", "O");
      // Only inserted rows take a new book number, so updated rows keep theirs.
      if (isNew && options.newBookNumbering) nrc.Set("STKNJNRC", GetNewSt(db, "N", "K"));
      nrc.Post();
    } catch (...) {
      nrc.Cancel();
      throw;
    }
  }
}

// Orders in status "0" are left out. The inner join to POG means a package without a contract has
// no rows and answers false.
bool CanFinishAutomatically(data::pool::TDM& dm, int64_t idNetPaket) {
  data::db::Query q(dm.dbKiv(),
                    "SELECT NP.Usr, NP.IdPog, P.SfDjv, NN.Transakcija, NN.SfVp, NN.Lot, "
                    "NN.SfTrg\nFROM NETPAKET NP\n  "
                    "JOIN POG P ON P.IdPog = NP.IdPog\n  JOIN NETNRC NN ON NN.IdNetPaket = "
                    "NP.IdNetPaket\nWHERE\n  "
                    "NN.Status <> :Status0 AND NP.IdNetPaket = :IdNetPaket");
  q.Set("Status0", "0").Set("IdNetPaket", idNetPaket).Open();
  struct Row {
    std::string trans;
    int64_t sfVp, sfTrg;
    double lot;
  };
  std::vector<Row> rows;
  std::string usr, activity;
  int64_t idPog = 0;
  // Usr, SfDjv and IdPog come from the package and its contract, so every row carries the same
  // values and the last read serves.
  while (q.Next()) {
    usr = TextOf(q.Get("Usr"));
    activity = TextOf(q.Get("SfDjv"));
    idPog = IntOf(q.Get("IdPog"));
    rows.push_back({TextOf(q.Get("Transakcija")), IntOf(q.Get("SfVp")), IntOf(q.Get("SfTrg")),
                    FloatOf(q.Get("Lot"))});
  }
  q.Close();
  if (rows.empty() || activity == "L") return false;
  // The buy right is checked once, for the package's creator, and a single buy without it answers
  // false.
  const bool mayBuy = security::TRGTBODM(&dm).CheckRightFor("064", usr, false);
  TNETNRCBODM orders(&dm);
  // Free quantity per security, fetched at the first sell of that security (with that row's
  // market) and reduced by each sell. The 1e-8 tolerance absorbs float error. Example: free 100
  // with sells 60 and 40 leaves 0 and passes, but one more sell of 1 leaves -1 and fails.
  std::map<int64_t, double> remainder;
  for (const Row& row : rows) {
    if (row.trans == "N") {
      if (!mayBuy) return false;
    } else if (row.trans == "P") {
      auto it = remainder.find(row.sfVp);
      if (it == remainder.end())
        it = remainder
                 .emplace(row.sfVp,
                          orders.FreeQuantity(idPog, row.sfVp, Clock::Today(), row.sfTrg).quantity)
                 .first;
      it->second -= row.lot;
      if (!(it->second > -0.00000001)) return false;
    } else {
      // Any transaction other than a buy or a sell stops automatic finishing.
      return false;
    }
  }
  return true;
}

}  // namespace radod::domain::orders
