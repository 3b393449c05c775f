// TNETPaketBODM, the order packages (NETPAKET): new packages, the package save with its
// checks and the order-book transfer, listings, summaries, rejection, copies and numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/bo/tbodm.h"
#include "data/query/filter_table.h"
#include "domain/orders/client_port.h"
#include "domain/orders/third_rights_port.h"
#include "security/actionlog/act_bodm.h"

namespace radod::domain::orders {

struct PaketPage {
  std::string packet;  // empty when nothing matched
  int64_t pages = 0;
};

class TNETPaketBODM : public data::bo::TBODM {
 public:
  explicit TNETPaketBODM(data::pool::TDM* dm);
  ~TNETPaketBODM() override;

  void SetClientPort(std::unique_ptr<ClientPort> port) { clients_ = std::move(port); }
  void SetThirdRightsPort(std::unique_ptr<ThirdRightsPort> port) { rights_ = std::move(port); }
  ThirdRightsPort& ThirdRights() { return *rights_; }

  bool LocatePaket(int64_t idNetPaket);
  int64_t NewPaket();
  // The package save; nothing for an empty request, else the package id. One unit of work
  // (joining the caller's transaction when one is open).
  std::optional<int64_t> SavePaket(const data::DataSet& request, const std::string& action);
  std::string GetPaket(int64_t idNetPaket);
  // One page of ten packages. statusList is SQL text ('V','P'); an empty list answers an
  // empty page with pages unchanged (0); a malformed one raises ecInvalidStatusList.
  PaketPage GetPakets(const std::string& statusList, const std::string& krtBnk,
                      const std::string& nzv, int64_t page, DateTime dateFrom, DateTime dateTo,
                      const std::string& orderBy);
  void DeletePaket(int64_t idNetPaket);
  void RefreshSummary(int64_t idNetPaket, bool withThirdRights);
  void RejectOrders(int64_t idNetPaket, const std::string& comment);
  int64_t CopyPaket(int64_t idNetPaket);
  // Gives the package being edited a new Krt (branch code-year/number).
  void AssignContractNumber();
  static std::string StatusName(const std::string& code);
  int64_t GetNewSt(const std::string& sfSt, const std::string& sfKng);
  // Whether the sent package may be finished at once (see the transfer).
  bool CanFinishAutomatically(int64_t idNetPaket);

  data::query::TFilter& tNETPAKET() { return tNETPAKET_; }
  const data::Value& FieldValue(std::string_view field) const { return tNETPAKET_.Get(field); }

 private:
  void OpenTable();
  void ApplyConsent(const data::DataSet& request);
  void ApplyPriceListGroupRule(int64_t sfOsb, const std::string& oldCode,
                               const std::string& newCode);
  void CheckRegistryTransfers(int64_t idNetPaket);
  bool NeedsOrderBookLock(const data::DataSet& request, const std::string& action);
  data::DataSet CalculatedCopy(data::DataSet& rows);

  data::query::TFilter tNETPAKET_;
  security::TACTBODM log_;
  std::unique_ptr<ClientPort> clients_;
  std::unique_ptr<ThirdRightsPort> rights_;
};

}  // namespace radod::domain::orders
