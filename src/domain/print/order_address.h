// The delivery-address screen of a package: the contract's address when it has one, otherwise
// the package with its account-opening order; a package that names a real contract no longer
// needs its account-opening order, which is then removed.
#pragma once

#include <cstdint>
#include <string>

#include "data/dataset/data_set.h"
#include "data/pool/tdm.h"
#include "datapacket/packet_builder.h"
#include "domain/print/print_sources.h"

namespace radod::domain::print {

// The package's orders as the address screen changes them.
class PackageOrders {
 public:
  virtual ~PackageOrders() = default;
  // The first order of the transaction in the package (0 when none).
  virtual int64_t LocateOrderOfType(int64_t idNetPaket, const std::string& transakcija) = 0;
  virtual std::string GetOrder(int64_t idNetNrc) = 0;
  // Deletes the order (with its action-log entry) and recomputes the package's summary, in
  // the caller's transaction.
  virtual void DeleteOrderAndRefresh(int64_t idNetPaket, int64_t idNetNrc) = 0;
};

class DatabasePackageOrders : public PackageOrders {
 public:
  explicit DatabasePackageOrders(data::pool::TDM& dm) : dm_(dm) {}
  int64_t LocateOrderOfType(int64_t idNetPaket, const std::string& transakcija) override;
  std::string GetOrder(int64_t idNetNrc) override;
  void DeleteOrderAndRefresh(int64_t idNetPaket, int64_t idNetNrc) override;

 private:
  data::pool::TDM& dm_;
};

// The package's summary without rights of third parties: SumNrc (orders in the statuses that
// count), Opis (their transaction-group names, comma-separated, cut to the column) and
// SumRefNrc (the refused ones).
void RefreshPackageSummary(data::pool::TDM& dm, int64_t idNetPaket);

// The screen mode of a package for the caller: "EDIT" while it is new or entered ("0", "V")
// and the caller created it, else "BROWSE".
std::string PackageScreenMode(const PackageFacts& package, const std::string& caller);

// Request fields IdNetPaket and IdPog. Answers the screen mode and adds the sections to the
// response. ecInternalError when the package is missing.
std::string GetOrderAddress(data::pool::TDM& dm, PrintSources& sources, PackageOrders& orders,
                            const data::DataSet& request, const std::string& caller,
                            datapacket::MultiPartResponse& response);

}  // namespace radod::domain::print
