// TNETRCNBODM, the cash-account orders of the packages (NETRCN): reading, adding and changing
// with the payment-reference check, the account choices of the screens, and the head office's
// transfer of a package's orders into accounts and change of a contract's account.
#pragma once

#include <cstdint>
#include <string>

#include "data/bo/tbodm.h"
#include "data/dataset/data_set.h"
#include "data/query/filter_table.h"
#include "security/actionlog/act_bodm.h"

namespace radod::domain::accounts {

struct AccountChoices {
  std::string packet;  // empty when there are none
  int64_t count = 0;
};

// The values of a new settlement account of a contract (an accepted change of account).
struct NewContractAccount {
  int64_t idPog = 0;
  int64_t sfRcnOld = 0;
  bool keepItems = false;  // open items stay on the old account
  int64_t sfOsb = 0;       // the holder
  std::string rcnPoo;      // not stored
  int64_t sfOsbBnk = 0;
  std::string skl, mdl, rcn, iban;
};

class TNETRCNBODM : public data::bo::TBODM {
 public:
  explicit TNETRCNBODM(data::pool::TDM* dm);
  ~TNETRCNBODM() override;

  bool LocateNetRcn(int64_t idNetRcn);
  std::string GetNetRcn(int64_t idNetRcn);
  // The package's orders, only those of the transfer mark when one character is given.
  std::string GetNetRcnList(int64_t idNetPaket, const std::string& mark);
  std::string GetNetRcnPooList(int64_t idNetPaket);
  bool LocateNetRcnByRcn(const std::string& rcn, int64_t idNetPaket);
  bool LocatePaketAccount(int64_t idNetPaket);
  bool LocateNetRcnBySfRcn(int64_t idNetPaket, int64_t sfRcn);
  int64_t AddNetRcn(const data::DataSet& request);
  int64_t SaveNetRcn(const data::DataSet& request);
  void DeleteNetRcn(int64_t idNetRcn);
  AccountChoices GetAccountChoices(int64_t idNetPaket, const std::string& idPog);
  // Creates the accounts of the package's pending orders; all or nothing.
  void TransferAccounts(const std::string& idNetPaket);
  // Opens the new account and makes it the contract's settlement account; returns its SfRcn.
  int64_t ChangeContractAccount(const NewContractAccount& account);

  data::query::TFilter& tNETRCN() { return tNETRCN_; }

 private:
  void OpenTable();
  void PostOrCancel();

  data::query::TFilter tNETRCN_;
  security::TACTBODM log_;
};

}  // namespace radod::domain::accounts
