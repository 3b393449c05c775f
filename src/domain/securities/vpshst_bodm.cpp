// Last valuation day and the stored valuation of a contract's holdings.
#include "domain/securities/vpshst_bodm.h"

#include "common/text.h"
#include "domain/securities/derived_rows.h"

namespace radod::domain::securities {

// For each SFDJV, Z keeps the latest ZDNHST date with VRDOK 'D' up to the day. The result is the
// latest of the contract's 'L' valuations falling on one of those pairs.
std::optional<DateTime> TVPSHSTBODM::GetLastValuationDay(int64_t idPog, DateTime day) {
  data::db::Query q(
      DM()->dbKiv(),
      "SELECT MAX(V.DAN) AS DAN FROM VPSHST V, (SELECT SFDJV, MAX(DAN) AS DAN FROM ZDNHST "
      "WHERE VRDOK = 'D' AND DAN <= :DAN GROUP BY SFDJV) Z WHERE V.DAN = Z.DAN AND "
      "V.SFDJV = Z.SFDJV AND V.IDPOG = :IDPOG AND V.SFSVP = 'L'");
  q.Set("DAN", day).Set("IDPOG", idPog);
  q.Open();
  if (!q.Next()) return std::nullopt;
  const data::Value value = q.Get(size_t{0});
  // MAX over no matching rows still returns one row, holding NULL; both that case and a missing
  // row give nullopt.
  if (value.IsNull()) return std::nullopt;
  return value.AsDateTime();
}

// Each fiscal instrument code is bound as its own parameter (FIS0, FIS1, and so on). An empty list
// leaves the instruments unfiltered.
data::DataSet TVPSHSTBODM::StoredValuation(int64_t idPog,
                                           const std::vector<std::string>& fiscalInstruments,
                                           DateTime day) {
  data::query::TDMQuery query(&DM()->dbKiv(), "qVPSHST");
  query.AddSQL(
      "SELECT S.KRT, S.ISIN, S.NZV, V.LOT, V.GLVTCJ, V.GLV, V.OBR, V.LOT1, V.LOT2, F.SFFIS, S1.KRT "
      "AS KRTENT, "
      "V.DAN, V.Zst ");
  // The price unit is joined from outside so that a security without one keeps its holding.
  query.AddSQL("FROM VPSHST V JOIN SFVP S ON V.SFVP = S.SFVP");
  query.AddSQL("JOIN FIN F ON S.SFFIN = F.SFFIN");
  query.AddSQL("LEFT JOIN SIF S1 ON S.SFGLVENT = S1.SIF AND S1.SSF = 'ENT'");
  query.AddSQL("WHERE V.DAN = :DAN");
  query.AddSQL("AND V.IDPOG = :IDPOG");
  query.AddSQL("AND V.SFSVP = 'L'");
  if (!fiscalInstruments.empty()) {
    std::string in = "AND F.SFFIS IN (";
    for (size_t i = 0; i < fiscalInstruments.size(); ++i)
      in += (i ? ", :FIS" : ":FIS") + std::to_string(i);
    query.AddSQL(in + ")");
  }
  query.AddSQL("ORDER BY S.KRT, V.SFVP");
  query.SetParam("DAN", day);
  query.SetParam("IDPOG", idPog);
  for (size_t i = 0; i < fiscalInstruments.size(); ++i)
    query.SetParam("FIS" + std::to_string(i), fiscalInstruments[i]);
  query.Open();
  // The amounts are scaled by LOT. Example: LOT 10, GLV 98.5 and OBR 1.2 give GlvSIT 985, ObrSIT
  // 12 and VrdSIT 997.
  data::DataSet rows =
      WithDerivedFields(query, {FloatField("GlvSIT"), FloatField("ObrSIT"), FloatField("VrdSIT")},
                        [](const SourceRow& row, std::vector<data::Value>& out) {
                          const double lot = row["LOT"].AsFloat();
                          const double glv = lot * row["GLV"].AsFloat();
                          const double obr = lot * row["OBR"].AsFloat();
                          out[0] = glv;
                          out[1] = obr;
                          out[2] = glv + obr;
                        });
  query.Close();
  return rows;
}

std::string TVPSHSTBODM::GetStoredValuation(int64_t idPog,
                                            const std::vector<std::string>& fiscalInstruments,
                                            DateTime day) {
  return PacketOrEmpty(StoredValuation(idPog, fiscalInstruments, day));
}

// Example: "'A', 'B''C',,x" gives "A", "B'C" and "x". Empty items are dropped, so an empty string
// gives an empty vector. Because the loop runs while start <= size, the text after the last comma
// is also read.
std::vector<std::string> SplitQuotedList(const std::string& list) {
  std::vector<std::string> codes;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    std::string code(Trim(std::string_view(list).substr(start, comma - start)));
    if (code.size() >= 2 && code.front() == '\'' && code.back() == '\'')
      code = code.substr(1, code.size() - 2);
    std::string unquoted;
    for (size_t i = 0; i < code.size(); ++i) {
      unquoted += code[i];
      // A doubled quote inside an item collapses to one, because the second quote is skipped.
      if (code[i] == '\'' && i + 1 < code.size() && code[i + 1] == '\'') ++i;
    }
    if (!unquoted.empty()) codes.push_back(unquoted);
    start = comma + 1;
  }
  return codes;
}

}  // namespace radod::domain::securities
