// TNETPOOBODM, the authorised-person orders of the packages (NETPOO): adding, locating and
// deleting pending entries, the lists of a package or a contract, the "is new" check, and
// the head office's applying of a package's pending entries to the contract's persons (POO).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/bo/tbodm.h"
#include "data/query/filter_table.h"
#include "security/actionlog/act_bodm.h"

namespace radod::domain::persons {

class TNETPOOBODM : public data::bo::TBODM {
 public:
  explicit TNETPOOBODM(data::pool::TDM* dm);
  ~TNETPOOBODM() override;

  // A pending entry of the person in the package; nothing when package, person or kind is
  // missing. Raises ecWarningPoobOsbVnesena when the package or its contract has the person.
  std::optional<int64_t> AddPooOrder(int64_t idNetPaket, int64_t sfOsb, const std::string& opomba,
                                     const std::string& stOdlocbe, const std::string& sfPpo,
                                     const std::string& sfSpo);
  bool LocatePooOrder(int64_t idNetPoo);
  bool DeletePooOrder(int64_t idNetPoo);
  // The package's pending entries (of the person and kind when given); when there are none
  // and a contract is given, the contract's entries of the person.
  std::string GetPackagePooOrders(int64_t idNetPaket, int64_t sfOsb, const std::string& sfSpo,
                                  int64_t idPog);
  // The contract's persons (of the kind when given); only the principal one when asked.
  std::string GetContractPooOrders(int64_t idPog, const std::string& sfSpo, bool principalOnly);
  bool IsNewPooPerson(int64_t idNetPaket, int64_t sfOsb, int64_t idPog);
  // Makes every pending entry of the package an entry of the contract's persons (one already
  // valid on the contract is taken as it is) and marks the entry applied (IdPog, IdPoo).
  // Returns how many entries were applied.
  int ApplyPooOrders(int64_t idNetPaket, int64_t idPog);

  data::query::TFilter& tNETPOO() { return tNETPOO_; }

 private:
  void OpenTable();

  data::query::TFilter tNETPOO_;
  security::TACTBODM log_;
};

// The package's authorised person changes to the person: a pending entry of kind "U" is added
// when the person is neither pending in the package nor valid on the contract.
void AddNewPackagePerson(data::pool::TDM& dm, int64_t idNetPaket, int64_t sfOsb, int64_t idPog);

}  // namespace radod::domain::persons
