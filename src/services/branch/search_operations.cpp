// GetClients searches the copy of the bank's customer registry one page at a time; GetStocks
// searches the securities a package's client may trade.
#include "services/branch/search_operations.h"

#include "common/clock.h"
#include "domain/clients/corebanking/registry_search.h"
#include "domain/securities/stock_search.h"
#include "settings/process_settings.h"

namespace radod::services::branch {

void RegisterSearchOperations(soap::ServiceRegistry& registry, const DesktopService& service) {
  RegisterDesktopOperation(
      registry, service, "GetClients", true, [](DesktopCall& frame, soap::SoapCall& call) {
        domain::clients::RegistrySearch search{call.String("AKrtBnk"), call.String("AIme"),
                                               call.String("ANzv"),    call.String("AMTS"),
                                               call.String("ADVS"),    call.String("APage")};
        const domain::clients::RegistryPage page =
            domain::clients::SearchRegistry(frame.DM(), search, settings::IniSet().ZDBK_CBS_40251);
        // The page count goes out only when something was found. A search with no hits leaves
        // APages unset but still returns the page's packet.
        if (page.count > 0) call.SetOut("APages", std::to_string(page.pages));
        call.SetResult(page.packet);
        // The found customers are personal data: the log holds what was found, not who.
        frame.Log(page.searched ? "found " + std::to_string(page.count) + ", pages " +
                                      std::to_string(page.pages)
                                : "nothing searched");
      });

  RegisterDesktopOperation(
      registry, service, "GetStocks", true, [](DesktopCall& frame, soap::SoapCall& call) {
        const domain::securities::StockSearch search{
            call.String("AKrt"), call.String("ANzv"), call.String("AIzdNzv"),
            call.String("ATransaction"), call.String("AFindWhat")};
        // The request's own fields are logged before the search, including the package number,
        // which is not part of the search criteria.
        frame.Log("AKrt=" + search.krt + ", ANzv=" + search.nzv + ", AIzdNzv=" + search.izdNzv +
                  ", ANetPaket=" + call.String("ANetPaket") +
                  ", ATransaction=" + search.transaction + ", AFindWhat=" + search.findWhat);
        // The market rights come from the package named in ANetPaket. They limit which securities
        // FindStocks may return for today's date.
        const auto rights =
            domain::securities::ReadPackageMarketRights(frame.DM(), call.String("ANetPaket"));
        const std::string packet =
            domain::securities::FindStocks(frame.DM(), search, rights, Clock::Today());
        // Unlike GetClients, the full response packet goes into the log.
        frame.Log("Response=" + packet);
        call.SetResult(packet);
      });
}

}  // namespace radod::services::branch
