// Fee data of rights read on the caller's connection, and the contract's holdings priced by the
// live valuation or, without it, by the last stored valuation.
#include "domain/rights/fees/pravica_sto_data_access.h"

#include <string>

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/numeric/rounding.h"
#include "domain/holdings/dog_bodm.h"
#include "domain/orders/row_values.h"
#include "domain/rights/fees/exact_amount.h"
#include "domain/securities/vpshst_bodm.h"
#include "settings/iniset_bodm.h"

namespace radod::domain::rights::fees {

using orders::FloatOf;
using orders::IntOf;
using orders::TextOf;

void TPravicaStoDataAccess::RequireRight(int64_t idPt, bool fromPending) {
  LoadRight(idPt, fromPending);
  // The loaded row must carry the requested id, so an empty result or another right both fail.
  if (Right().IsEmpty() || IntOf(Right().Get("IDPT")) != idPt)
    throw RadodError(ec::PTRecordNotLoaded, {ClassName(), std::to_string(idPt)});
}

void TPravicaStoDataAccess::RequireKind(int64_t sfPt) {
  LoadKind(sfPt);
  if (Kind().IsEmpty() || IntOf(Kind().Get("SFPT")) != sfPt)
    throw RadodError(ec::SFPTRecordNotLoaded, {ClassName(), std::to_string(sfPt)});
}

TPravicaStoDABODM::TPravicaStoDABODM(data::pool::TDM* dm) : TBODM(dm) {
  RegisterDataSet(qRight);
  RegisterDataSet(qKind);
  RegisterDataSet(qPriceBand);
  RegisterDataSet(qRightSecurities);
  // qRight gets no text here; LoadRight sets it on each call, because the register and pending
  // rights come from different tables.
  qKind.SetSQL("SELECT * FROM SFPT WHERE SfPt = :SfPt");
  // The band holds the quantity when MejaOd ≤ lot ≤ MejaDo, with MejaDo 0 leaving the band open
  // upward.
  qPriceBand.SetSQL(
      "SELECT * FROM SFPTCEN\nWHERE SfPt = :SfPt\nAND MejaOd <= :Lot AND (MejaDo = 0 OR MejaDo >= "
      ":Lot)");
}

TPravicaStoPoslDA::TPravicaStoPoslDA(data::pool::TDM& dm) : dm_(dm), module_(&dm) {}

void TPravicaStoPoslDA::LoadRight(int64_t idPt, bool fromPending) {
  data::query::TDMQuery& q = module_.qRight;
  q.Close();
  if (fromPending) {
    // The pending right is read from NETPT with its columns renamed to those of PT and the
    // register-only ids given as 0, so the calculator reads both the same way.
    q.SetSQL(
        "SELECT IDNETPT as IDPT, SFDJV, IDPOG, IDPOGDPT, DAN, DANKNZ, SFPT,\n"
        "PREDMETZASTAVE, NACINOBRACUNASTO, SFSTO, VELJADO, VRD, IZBRIS, DANIZBRISA, SFPRTEM,\n"
        "PRTEMOPOMBA, GLAVNICA, OBRESTI, IDPOGTRP, PREDDOSP, GLVTCJODK, TIPUPRAVICENJA,\n"
        "0 as IDSTO, 0 as SFPRTEMID, 0 as IDSTOVPIS, 0 as SFSTOVPIS\n"
        "FROM NETPT WHERE IdNetPt = :IdPt");
  } else {
    q.SetSQL("SELECT * FROM PT WHERE IdPt = :IdPt");
  }
  q.SetParam("IdPt", idPt);
  q.Open();
}

void TPravicaStoPoslDA::LoadKind(int64_t sfPt) {
  module_.qKind.Close();
  module_.qKind.SetParam("SfPt", sfPt);
  module_.qKind.Open();
}

void TPravicaStoPoslDA::LoadPriceBand(int64_t sfPt, double lot) {
  module_.qPriceBand.Close();
  module_.qPriceBand.SetParam("SfPt", sfPt).SetParam("Lot", lot);
  module_.qPriceBand.Open();
}

void TPravicaStoPoslDA::OpenRightSecurities(int64_t idPt, int64_t idPtVp, bool fromPending) {
  data::query::TDMQuery& q = module_.qRightSecurities;
  q.Close();
  std::string sql =
      fromPending ? "SELECT P.IDPTVP, P.IDNETPT as IDPT, P.SFVP, P.IDPOGDPT, P.LOT AS Lot FROM "
                    "NETPTVP P \n"
                  : "SELECT P.IDPTVP, P.IDPT, P.SFVP, P.IDPOGDPT, \nP.LOT AS Lot\nFROM PTVP P\n";
  // A line id selects that one line; with id 0 every line of the right is selected.
  if (idPtVp != 0) {
    q.SetSQL(sql + "WHERE P.IdPtVp = :IdPtVp");
    q.SetParam("IdPtVp", idPtVp);
  } else {
    // Pending lines are linked to their right through IdNETPt, register lines through IdPt.
    q.SetSQL(sql + (fromPending ? "WHERE P.IdNETPt = :IdPt" : "WHERE P.IdPt = :IdPt"));
    q.SetParam("IdPt", idPt);
  }
  q.Open();
}

std::vector<TPravicaStoPoslDA::Holding> TPravicaStoPoslDA::TodaysHoldings(int64_t idPog) {
  std::vector<Holding> holdings;
  // Holdings are always those of today; the day passed to SecurityPrice and HoldingsValue plays no
  // part.
  const DateTime today = Clock::Today();
  // With the live valuation enabled, its rows carry the security, its price and the home-currency
  // amount directly.
  if (settings::TINISETBODM(&dm_).PortalNovoVrednotenje()) {
    const data::DataSet rows =
        holdings::TDOGBODM(&dm_).ValuedHoldings(idPog, "'P','G'", false, today);
    const int sfVp = rows.FieldIndex("SFVP"), price = rows.FieldIndex("CENA"),
              amount = rows.FieldIndex("ZNESEKSIT");
    for (const data::Row& row : rows.Rows())
      holdings.push_back(
          {IntOf(row.values[sfVp]), FloatOf(row.values[price]), FloatOf(row.values[amount])});
    return holdings;
  }
  // The stored valuation names securities by ticker; its price is GlvTcj and its home-currency
  // amount VrdSIT.
  securities::TVPSHSTBODM stored(&dm_);
  const auto lastDay = stored.GetLastValuationDay(idPog, today);
  // With no stored valuation on or before today the contract has no holdings, so price and value
  // come out 0.
  if (!lastDay) return holdings;
  const data::DataSet rows = stored.StoredValuation(idPog, {"P", "G"}, *lastDay);
  const int krt = rows.FieldIndex("KRT"), price = rows.FieldIndex("GLVTCJ"),
            amount = rows.FieldIndex("VRDSIT");
  for (const data::Row& row : rows.Rows()) {
    int64_t sfVp = 0;
    // The stored row names its security by ticker, so each row looks up its security; an unknown
    // ticker leaves the security 0.
    data::db::Query q(dm_.dbKiv(), "SELECT SfVp FROM SFVP WHERE Krt = :Krt");
    q.Set("Krt", TextOf(row.values[krt])).Open();
    if (q.Next()) sfVp = IntOf(q.Get("SFVP"));
    holdings.push_back({sfVp, FloatOf(row.values[price]), FloatOf(row.values[amount])});
  }
  return holdings;
}

double TPravicaStoPoslDA::SecurityPrice(int64_t idPog, int64_t sfVp, DateTime) {
  double price = 0;
  // When a security appears in more than one row, the last non-zero price wins; a security not
  // held keeps price 0.
  for (const Holding& holding : TodaysHoldings(idPog))
    if (holding.sfVp == sfVp && holding.price != 0) price = holding.price;
  return numeric::RoundTo(price, -2);
}

double TPravicaStoPoslDA::HoldingsValue(int64_t idPog, DateTime) {
  ExactAmount sum;
  for (const Holding& holding : TodaysHoldings(idPog))
    sum = sum + ExactAmount::Of(holding.homeAmount);
  return numeric::RoundTo(sum.ToDouble(), -2);
}

}  // namespace radod::domain::rights::fees
