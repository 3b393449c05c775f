// TPOGBODM: the contracts of table POG. Creation from an accepted opening order, the change a
// branch may make, lookups by id and depository code, the packets of one contract and of the
// contract lists with their derived fields, and the small contract queries other modules use.
// It owns a client module, a tariff list and a tariff-assignment module on its own pool item.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/bo/tbodm.h"
#include "data/dataset/data_set.h"
#include "data/query/filter_table.h"

namespace radod::security {
class TACTBODM;
}

namespace radod::domain {

class TOSBBODM;
namespace codes {
class TBNTBODM;
}
class TPOGBONBODM;

// The client's contract list: the packet (empty without rows), the number of rows and the
// IdPog of the first row (0 without rows).
struct PogList {
  std::string packet;
  int64_t count = 0;
  int64_t firstIdPog = 0;
};

class TPOGBODM : public data::bo::TBODM {
 public:
  // Pooled: takes a pool item for its life.
  TPOGBODM();
  // Bound to the connection module of the calling module.
  explicit TPOGBODM(data::pool::TDM* dm);
  ~TPOGBODM() override;

  // A new contract from the one-row request of an accepted opening order (KrtKDD, SfDjv,
  // PogDMC, PogTT, SfOsb, TxtNsl, Krt, SfBnt, SfBntTT, Opomba, KrtBis, SfOrg, Usr, BrkPoo,
  // SfPog), with its position rows and its POGZRR row, in one transaction unless the caller
  // has one. Answers the new IdPog. ecInternalError for an unknown client.
  int64_t CreatePog(std::string_view request);
  int64_t CreatePog(const data::DataSet& request);
  // Changes SfRcn, IdPoo and TxtNsl of the contract IdPog of the request (field-copy rule);
  // nothing else. Answers IdPog, 0 for an empty request; ecInternalError for an unknown one.
  int64_t SavePog(std::string_view request);

  // Restrict tPOG to the contract with the id / the depository account code.
  bool LocatePog(int64_t idPog);
  bool LocatePogKrtKDD(std::string_view krtKdd);
  data::query::TFilter& tPOG() { return tPOG_; }

  // The contract with every derived field; empty when not found.
  std::string GetPog(int64_t idPog);
  // The client's contracts (not those with SfTac "T") among the activities the session user
  // may see; state "" (all), "active" or "closed" (anything else raises
  // ecInvalidPogListState). ownTradingOnly narrows to trading ("N"); withClientType adds the
  // client's SFSOS.
  PogList GetPogList(int64_t sfOsb, std::string_view state, bool ownTradingOnly,
                     bool withClientType);
  // The portal's list: the contracts of the active client with the bank customer number;
  // kind "market", "fund" or "manage" narrows to one activity. Empty without client or rows.
  std::string GetPogListKrtBnk(std::string_view krtBnk, std::string_view state, bool allActivities,
                               std::string_view kind);
  // Running contracts of an activity for a market (activity "A": intermediaries linked to the
  // market); with allMarkets and market 0 for every market.
  std::string GetPogTrg(std::string_view activity, int64_t sfTrg, bool allMarkets);
  // Whether the client has a running contract of the activity among the activities the
  // session user may see.
  bool HasPogDjv(int64_t sfOsb, std::string_view activity);
  // The id (as text) of a running contract with that code in the bank's system; empty if none.
  std::string GetPogKrtBIS(std::string_view krtBis, std::string_view activity);
  // The contract's kind when its source is the one of setting ZDBK_SfPogSrcSolvanta.
  std::string GetSfPogSrc(int64_t idPog);
  // The kind of the contract, or the active kinds of the activity.
  std::string GetSfPog(int64_t idPog, std::string_view activity);
  // The name of the code in code list SKPPOG; empty if none.
  std::string GetSkpPogNzv(std::string_view code);
  void AddPogZrr(int64_t idPog, std::string_view sfZrr);

  // The modules this one owns, bound to its pool item.
  TOSBBODM& Osb();
  codes::TBNTBODM& Bnt();
  TPOGBONBODM& PogBon();

 private:
  void Setup();
  void BeforePost(data::DataSet& row);
  void AddPosition(int64_t idPog, const char* sfPos);
  std::string ContractPacket(const data::DataSet& rows);

  std::unique_ptr<security::TACTBODM> log_;
  std::unique_ptr<TOSBBODM> osb_;
  std::unique_ptr<codes::TBNTBODM> bnt_;
  std::unique_ptr<TPOGBONBODM> pogBon_;
  data::query::TFilter tPOG_;
  data::query::TFilter tPOS_;
};

}  // namespace radod::domain
