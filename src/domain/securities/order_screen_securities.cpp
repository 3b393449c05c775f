// The security sections of the order screen, in the order the screen reads them.
#include "domain/securities/order_screen_securities.h"

#include <charconv>

#include "common/text.h"
#include "domain/securities/derived_rows.h"
#include "domain/securities/sfvp_bodm.h"

namespace radod::domain::securities {
namespace {

// The whole trimmed text must parse. " 42 " gives 42, while "42a", empty text and out-of-range
// numbers give 0.
int64_t IntOrZero(const std::string& text) {
  int64_t value = 0;
  const std::string_view trimmed = Trim(text);
  const auto [ptr, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  return error == std::errc() && ptr == trimmed.data() + trimmed.size() ? value : 0;
}

}  // namespace

// dmcTrg is written as D or N.
std::string OrderScreenSecurities::LogLine() const {
  return "addSfvpToResponse(count1=" + std::to_string(firstCount) +
         ", count2=" + std::to_string(secondCount) + ", SfVp=" + sfVp + ", SfVp2=" + sfVp2 +
         ", SfTrg=" + sfTrg + ", IdPogPsr=" + idPogPsr + ", CFI=" + cfi + ", PvzPrj=" + pvzPrj +
         ", DmcTrg=" + (dmcTrg ? "D" : "N") + ")";
}

OrderScreenSecurities AddOrderScreenSecurities(data::pool::TDM& dm,
                                               const OrderScreenSecurityInput& input, DateTime day,
                                               datapacket::MultiPartResponse& response) {
  TSFVPBODM securities(&dm);
  OrderScreenSecurities out{input.sfVp, input.sfVp2, input.sfTrg, input.idPogPsr};
  const std::string& t = input.transaction;

  SecurityList first, second;
  if (t == "T") {
    first = securities.GetPricedList("P", false, "", day);
    response.Add("SFVP", first.packet);
  } else if (t == "I") {
    first = securities.GetPricedList("S", true, "", day);
    response.Add("SFVP", first.packet);
  } else if (t == "S" || t == "s") {
    first = securities.GetHeldList(input.idNetPaket, t == "S", day);
    response.Add("SFVPFILT", first.packet);
  } else if (t == "X") {
    first = securities.GetHeldList(input.idNetPaket, false, day);
    response.Add("SFVPFILT", first.packet);
    // X sends its unflagged list as SFVPFILT and its flagged list as SFVP.
    second = securities.GetHeldList(input.idNetPaket, true, day);
    response.Add("SFVP", second.packet);
  } else {
    first = securities.GetTradableList(0, input.pogDmc, true, "", input.idPog, input.pogTT, day);
    response.Add("SFVP", first.packet);
  }
  out.firstCount = first.count;
  // Outside X, the second list stays default-constructed.
  out.secondCount = second.count;

  // A blank choice is filled in only when the list holds exactly one security; a single entry 15
  // sets sfVp to 15.
  if (Trim(out.sfVp).empty() && first.count == 1) out.sfVp = std::to_string(first.firstSfVp);
  if (t == "X" && Trim(out.sfVp2).empty() && second.count == 1)
    out.sfVp2 = std::to_string(second.firstSfVp);

  const int64_t sfVp = IntOrZero(out.sfVp);
  // A non-numeric choice still reaches these calls, as security 0.
  if (!Trim(out.sfVp).empty()) {
    const data::DataSet security = securities.SfVpRow(sfVp);
    if (!security.IsEmpty()) {
      const SourceRow row(security, security.Rows().front());
      out.cfi = std::string(Trim(row.Text("CFI")));
      if (t == "S") out.pvzPrj = row.Text("PvzInLKP");
    }
    // SFVP2 is sent even when the security has no row, and is then empty text.
    response.Add("SFVP2", PacketOrEmpty(security));
    // Markets are sent only for the codes N and P.
    if (t == "N" || t == "P") {
      const SecurityMarkets markets = securities.GetMarkets(sfVp, false, day);
      response.Add("TRG", markets.packet);
      // A market is picked for sfPir N only when none was given and exactly one exists.
      if (input.sfPir == "N" && IntOrZero(out.sfTrg) == 0 && markets.count == 1)
        out.sfTrg = std::to_string(markets.sfTrg);
      const int64_t sfTrg = IntOrZero(out.sfTrg);
      out.dmcTrg = securities.IsDomesticMarket(sfTrg);
      // A default partner is looked up only for a foreign market, with sfPir N and no partner
      // given. A partner of 0 leaves the field as it was.
      if (!out.dmcTrg && input.sfPir == "N" && sfTrg != 0 && IntOrZero(out.idPogPsr) == 0) {
        if (const int64_t partner = securities.GetDefaultPartner(sfVp, sfTrg); partner != 0)
          out.idPogPsr = std::to_string(partner);
      }
    }
  }
  if (t == "X" && !Trim(out.sfVp2).empty())
    response.Add("SFVP3", securities.GetSfVp(IntOrZero(out.sfVp2)));
  // Price steps are always sent, for security 0 when none was chosen.
  response.Add("KTCKORAK", securities.GetPriceSteps(sfVp, day));
  return out;
}

}  // namespace radod::domain::securities
