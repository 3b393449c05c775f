// What the print data reads about packages, orders, clients, contracts, cash accounts, persons
// and rights of third parties: a narrow interface, so that the gathering does not depend on
// how those records are kept, and its implementation that reads them from the database.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/pool/tdm.h"
#include "data/value.h"

namespace radod::domain::print {

struct OrderFacts {
  bool found = false;
  int64_t idNetNrc = 0;
  std::string transakcija;
  int64_t idNetPaket = 0;
  data::Value sfRcn, idNetRcn, sfOsb2, sfVp;
  std::string packet;  // the order ("NETNRC")
};

struct PackageFacts {
  bool found = false;
  int64_t sfOsb = 0, idPog = 0, sfOsbPoo = 0;
  std::string usr, status;
  data::Value sfRcn, idNetRcn;
  std::string packet;  // the package ("NETPAKET")
};

struct ContractFacts {
  bool found = false;
  data::Value sfRcn;   // the settlement account
  int64_t idPoo = 0;   // the principal authorised person, 0 when none
  std::string txtNsl;  // the delivery address
  std::string packet;  // the contract ("POG")
};

struct UserFacts {
  bool found = false;
  int64_t sfOsb = 0, sfBrk = 0;
  std::string packet;  // the user ("USR")
};

class PrintSources {
 public:
  virtual ~PrintSources() = default;
  virtual OrderFacts Order(int64_t idNetNrc) = 0;
  virtual PackageFacts Package(int64_t idNetPaket) = 0;
  virtual ContractFacts Contract(int64_t idPog) = 0;
  virtual UserFacts User(const std::string& usr) = 0;
  // Client packets ("OSB"); empty when the client does not exist.
  virtual std::string Client(int64_t sfOsb) = 0;
  // The active client of the bank customer number (0 when none).
  virtual int64_t ClientOfBankNumber(const std::string& krtBnk) = 0;
  // Cash account ("RCN") and cash-account order packets; empty when missing.
  virtual std::string CashAccount(const data::Value& sfRcn) = 0;
  virtual std::string CashAccountOrder(const data::Value& idNetRcn) = 0;
  // RcnPoo of the cash-account order; none when the order does not exist.
  virtual std::optional<std::string> CashAccountOrderForPerson(const data::Value& idNetRcn) = 0;
  // Whether the package has a cash-account order that created the account for an authorised
  // person (RcnPoo "D").
  virtual bool AccountOpenedForPerson(int64_t idNetPaket, const data::Value& sfRcn) = 0;
  // The package's cash-account orders for authorised persons ("NETRCNPOO").
  virtual std::string PersonCashAccountOrders(int64_t idNetPaket) = 0;
  // Persons: the contract's ("POO"), the principal-or-kind lists ("POOPOOB", "POOZAST") of the
  // contract and of the package, the package's pending persons ("NETPOO"), and those who may
  // sign ("POOSKB").
  virtual std::string ContractPersons(const ContractFacts& contract, int64_t idPog) = 0;
  virtual std::string ContractPersonsOfKind(const ContractFacts& contract, int64_t idPog,
                                            const std::string& kind) = 0;
  virtual std::string PackagePersonsOfKind(int64_t idNetPaket, const std::string& kind) = 0;
  virtual std::string PackagePersonOrders(int64_t idNetPaket) = 0;
  virtual std::string Signatories(int64_t idNetPaket, int64_t idPog) = 0;
  // The right of a third party ("THIRDRIGHT").
  virtual std::string ThirdRight(int64_t idNetPT) = 0;
};

// The sources read from the database on the call's connection.
class DatabasePrintSources : public PrintSources {
 public:
  explicit DatabasePrintSources(data::pool::TDM& dm) : dm_(dm) {}
  OrderFacts Order(int64_t idNetNrc) override;
  PackageFacts Package(int64_t idNetPaket) override;
  ContractFacts Contract(int64_t idPog) override;
  UserFacts User(const std::string& usr) override;
  std::string Client(int64_t sfOsb) override;
  int64_t ClientOfBankNumber(const std::string& krtBnk) override;
  std::string CashAccount(const data::Value& sfRcn) override;
  std::string CashAccountOrder(const data::Value& idNetRcn) override;
  std::optional<std::string> CashAccountOrderForPerson(const data::Value& idNetRcn) override;
  bool AccountOpenedForPerson(int64_t idNetPaket, const data::Value& sfRcn) override;
  std::string PersonCashAccountOrders(int64_t idNetPaket) override;
  std::string ContractPersons(const ContractFacts& contract, int64_t idPog) override;
  std::string ContractPersonsOfKind(const ContractFacts& contract, int64_t idPog,
                                    const std::string& kind) override;
  std::string PackagePersonsOfKind(int64_t idNetPaket, const std::string& kind) override;
  std::string PackagePersonOrders(int64_t idNetPaket) override;
  std::string Signatories(int64_t idNetPaket, int64_t idPog) override;
  std::string ThirdRight(int64_t idNetPT) override;

 private:
  data::pool::TDM& dm_;
};

}  // namespace radod::domain::print
