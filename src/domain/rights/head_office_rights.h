// What the head office needs of the rights of third parties held in a package: finding a
// pending right, its packets for the screens and print forms, and accepting or refusing it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "data/dataset/data_set.h"
#include "data/pool/tdm.h"

namespace radod::domain::rights {

// The columns of a pending right (NETPT) that the head office decides on.
struct PendingRight {
  int64_t idNetPt = 0;
  int64_t idNetPaket = 0;
  int64_t idPog = 0;
  int64_t idPt = 0;              // the register right, 0 when none
  int64_t sfSto = 0;             // the service charged, 0 when none
  std::string status;            // "V", "Z", "R", ...
  std::string nacinObracunaSto;  // fee method, "0" or empty: no fee
  std::optional<DateTime> dan;
};

// The packets of a package's rights, as the print forms show them; each is empty text when
// there is no row.
struct PackageRightsPackets {
  std::string rights;         // NETPT
  std::string securities;     // NETPTVP
  std::string beneficiaries;  // NETPTUPR
  std::string parties;        // NETPTUPRDNS
};

class HeadOfficeRights {
 public:
  virtual ~HeadOfficeRights() = default;

  // The pending right; nothing when it does not exist.
  virtual std::optional<PendingRight> Locate(int64_t idNetPt) = 0;
  // The package's pending rights in status "V", in id order.
  virtual std::vector<PendingRight> Pending(int64_t idNetPaket) = 0;
  // Packet of one right with its lookups (section "NETPT" of the realisation screen).
  virtual std::string RightPacket(int64_t idNetPt) = 0;
  // Packet of the package's rights (section "NETPT" of the order list).
  virtual std::string PackageRightsPacket(int64_t idNetPaket) = 0;
  virtual PackageRightsPackets PackagePrintPackets(int64_t idNetPaket) = 0;

  // The fee a head-office clerk sets on a pending security line (VRDSTO).
  virtual void SetSecurityFee(int64_t idNetPtVp, double amount) = 0;
  // Status and service of a pending right from a one-row request packet (its IDNETPT, STATUS,
  // SFSTO); the right's id, or 0 when the request names none.
  virtual int64_t SaveRightStatus(const data::DataSet& request) = 0;
  // Records the service on the register right of the pending right, when it has one.
  virtual void SetRegisteredService(int64_t idNetPt, int64_t sfSto) = 0;

  // Refuses a pending right ("Z"), saving the request's columns with it.
  virtual void Refuse(const data::DataSet& request) = 0;
  // Accepts a pending right of the package: status "R", the entry in the register, the
  // holdings entry and the registration fee, with the package creator as user. Joins the
  // caller's transaction. A right that is not pending is refused with a clear error.
  virtual void Accept(int64_t idNetPt, int64_t idNetPaket, const data::DataSet& request,
                      const std::string& creatorUsr) = 0;
};

// The rights module on the call's connection module.
std::unique_ptr<HeadOfficeRights> MakeHeadOfficeRights(data::pool::TDM& dm);

}  // namespace radod::domain::rights
