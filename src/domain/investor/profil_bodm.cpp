// The suitability profile module: its binding and the client's current questionnaire.
#include "domain/investor/profil_bodm.h"

namespace radod::domain::investor {

TPROFILBODM::TPROFILBODM(data::pool::TDM* dm, std::unique_ptr<IProfilClients> clients)
    : TBODM(dm),
      clients_(clients ? std::move(clients) : std::make_unique<TOsbProfilClients>(*dm)) {}

int64_t TPROFILBODM::CurrentQuestionnaire(int64_t sfOsb) {
  data::db::Query q(DM()->dbKiv(), "SELECT ID_VPRASALNIK FROM OSB WHERE SFOSB = :SFOSB");
  q.Set("SFOSB", sfOsb);
  q.Open();
  return q.Next() ? q.Get(size_t{0}).AsInt() : 0;
}

}  // namespace radod::domain::investor
