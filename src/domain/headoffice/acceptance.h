// The head office's decisions on a sent package: accepting or refusing one order or right of a
// third party (the order becomes master data: a contract with its tariffs and client category,
// a fund position, a changed cash account, the package's account and person orders applied),
// and saving or finishing the whole package, which first accepts the orders still pending.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/dataset/data_set.h"
#include "data/pool/tdm.h"
#include "domain/rights/head_office_rights.h"

namespace radod::domain::headoffice {

// Whether a package save may go on after its pending business was accepted; when not, the
// kind that blocks it ("NETNRC" or "PT").
struct PendingOutcome {
  bool mayContinue = true;
  std::string blockingKind;
};

class HeadOfficeAcceptance {
 public:
  // Writes "START" and "END" of every decision on one order or right.
  using StepLog = std::function<void(std::string_view)>;
  // On the call's connection module; rights is the rights-of-third-parties module.
  HeadOfficeAcceptance(data::pool::TDM& dm, std::unique_ptr<rights::HeadOfficeRights> rights,
                       StepLog log = {});

  // "ACCEPT" or "REFUSE" of the order (IdNetNrc) and/or the right (IdNetPT) of the one-row
  // request, all of it in one transaction (joining the caller's when one is open).
  void ChangeTransactionStatus(const std::string& action, const data::DataSet& request);

  // Accepts the package's pending orders and rights (with the package creator as their user)
  // before a save. A pending account opening blocks the save ("NETNRC") whatever the rights
  // say. Runs in the caller's transaction.
  PendingOutcome AcceptPendingOrders(int64_t idNetPaket);

  // "SAVE" (status "O") or "FINISH" (status "Z") of the package of the request, or, with SFSTO,
  // of a right of a third party: the pending business accepted and the package saved together
  // in one transaction.
  void ChangeOrderStatus(const std::string& action, const data::DataSet& request);

 private:
  struct Progress {
    std::string code;            // the transaction code of the request
    int64_t idNetPaket = 0;      // the package of the order
    bool applyDeferred = false;  // the package's account and person orders still to apply
  };
  void InternalChangeTransactionStatus(bool accept, const data::DataSet& request);
  void OrderPart(bool accept, const data::DataSet& request, Progress& progress);
  void AcceptOrder(const data::DataSet& request, Progress& progress);
  void RightsPart(bool accept, const data::DataSet& request, Progress& progress);

  data::pool::TDM& dm_;
  std::unique_ptr<rights::HeadOfficeRights> rights_;
  StepLog log_;
};

}  // namespace radod::domain::headoffice
