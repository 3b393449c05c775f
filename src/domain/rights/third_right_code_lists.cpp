// The code lists of the rights screen: kinds of right, legal bases, clearing members,
// beneficiary types, party roles, services, custody contracts and pledgeable securities.
#include "common/clock.h"
#include "domain/rights/query_packets.h"
#include "domain/rights/third_right_bodm.h"

namespace radod::domain::rights {

std::string TTHIRDRIGHT::GetRightKinds() {
  // Active kinds and release kinds, the same set GetRight and CommitNewRight use under
  // activeKindsOnly.
  return QueryPacket(DM()->dbKiv(),
                     "SELECT * FROM SFPT WHERE ((AKT='D') OR (SFTP3='Y')) ORDER BY NZV");
}

std::string TTHIRDRIGHT::GetLegalBases() {
  return QueryPacket(DM()->dbKiv(),
                     "SELECT NZV, SFPRTEM\nFROM SFPRTEM\nWHERE AKT = 'D'\nORDER BY NZV");
}

std::string TTHIRDRIGHT::GetClearingMembers() {
  // Only contracts with no end day, or one today or later, are listed.
  return QueryPacket(DM()->dbKiv(),
                     "SELECT NZV, IDPOG\nFROM POG\nWHERE SFDJV = 'A' AND (DanPrp IS NULL OR DanPrp "
                     ">= :DAN) \n  AND (SfTrg = 8)\nORDER BY NZV",
                     {{"DAN", Clock::Today()}});
}

std::string TTHIRDRIGHT::GetBeneficiaryTypes() {
  return QueryPacket(DM()->dbKiv(),
                     "SELECT NZV, SIF\nFROM SIF\nWHERE SSF = 'TIPUPRPT'\nORDER BY NZV");
}

std::string TTHIRDRIGHT::GetPartyRoles() {
  // Only active roles are listed, in no stated order.
  return QueryPacket(DM()->dbKiv(), "SELECT NZV, SIF FROM SIF WHERE SSF = 'UPRDNS' AND AKT = 'D'");
}

std::string TTHIRDRIGHT::GetServices(const std::string& sfDjv, const std::string& group) {
  // Both filters are bound, so an empty group or business type matches only rows holding that
  // value.
  return QueryPacket(DM()->dbKiv(),
                     "SELECT NZV, SFDOG\nFROM SFDOG\nWHERE SFPDG = :SFPDG AND SFDJV = :SFDJV\n AND "
                     "AKT = 'D'\nORDER BY NZV",
                     {{"SFPDG", group}, {"SFDJV", sfDjv}});
}

std::string TTHIRDRIGHT::GetCustodyContracts(int64_t idPog) {
  std::string sql =
      " SELECT DISTINCT POG.* FROM POG \n WHERE SFDJV = 'R' \n AND (DANPRP IS NULL OR DANPRP >= "
      ":DAN) AND ( IdPogDepo IS NULL OR IdPogDepo = 0) \n";
  BoundParams params = {{"DAN", Clock::Today()}};
  // With a client contract, only custody contracts where the client holds more than 0.01 of some
  // security are listed.
  if (idPog > 0) {
    sql +=
        "AND EXISTS(select IdPogDpt, SFVP, SUM(vp) from DOG where IdPogDpt=POG.IdPog and "
        "IdPog=:IdPog GROUP BY IdPogDpt, SFVP HAVING SUM(vp)>0.01 )\n";
    params.emplace_back("IdPog", idPog);
  }
  return QueryPacket(DM()->dbKiv(), sql + " ORDER BY NZV ", params);
}

std::string TTHIRDRIGHT::GetPledgeableSecurities(int64_t idPog, int64_t idPogDpt) {
  data::db::Connection& db = DM()->dbKiv();
  const DateTime today = Clock::Today();
  if (idPog > 0 && idPogDpt > 0) {
    // Holdings are read for the latest period that starts on or before today.
    const data::Value period = QueryValue(
        db, "SELECT MAX(IDOBD) AS MAX_IDOBD FROM OBD WHERE DAN <= :DAN", {{"DAN", today}});
    // MaxLot is the holding minus what is reserved, and only securities with a positive remainder
    // are listed.
    return QueryPacket(
        db,
        "SELECT DISTINCT V.SFVP, V.KRT, SUM(VP)-SUM(REZ) as MaxLot \n"
        "FROM SFVP V, DOG D\n"
        "WHERE V.SFFIN in (SELECT SFFIN FROM FIN WHERE SFFIS IN ('P','B'))\n"
        "AND (V.ZPDVP > :DAN OR ZPDVP IS NULL)\n"
        "AND D.DAN <= :DAN \n"
        "AND D.SFVP=V.SFVP AND D.IDPOG=:IdPog \n"
        "AND D.IdPogDpt = :IdPogDpt AND D.IdObd = :IdObd \n"
        " GROUP BY V.Sfvp, V.KRT \n"
        " HAVING SUM(VP-Rez)>0 ",
        {{"DAN", today}, {"IdPog", idPog}, {"IdPogDpt", idPogDpt}, {"IdObd", period}});
  }
  // Without both contracts, every eligible security not past its due day is listed, with MaxLot 0.
  return QueryPacket(db,
                     "SELECT DISTINCT V.SFVP, V.KRT, 0 as MaxLot \n"
                     "FROM SFVP V, FIN F\n"
                     "WHERE  V.SFFIN in (SELECT SFFIN FROM FIN WHERE SFFIS IN ('P','B'))\n"
                     "AND (V.ZPDVP > :DAN OR ZPDVP IS NULL)",
                     {{"DAN", today}});
}

}  // namespace radod::domain::rights
