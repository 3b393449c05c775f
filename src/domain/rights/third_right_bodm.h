// TTHIRDRIGHT, the rights of third parties on a client's securities: the pending rights of the
// order packages (NETPT and its children), their entry into the register (PT and its
// children), and the packets of both for the branch and head-office screens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/date_time.h"
#include "data/bo/tbodm.h"
#include "data/query/filter_table.h"

namespace radod::domain::rights {

// The values of a pending right as the branch screen saves it (SaveRight). Optional columns
// that are not given keep their value on an update.
struct RightValues {
  int64_t idNetPt = 0;  // 0: a new right with a new id
  int64_t idNetPaket = 0;
  int64_t sfPt = 0;
  int64_t idPog = 0;
  std::optional<int64_t> idPogDpt;
  std::string sfDjv;
  std::optional<DateTime> dan;
  std::optional<DateTime> veljaDo;
  std::optional<DateTime> sfPrTem;
  std::string prTemOpomba;
  std::string tipUpravicenja;
  std::string predDosp;  // "D", "N" or empty
  std::optional<double> glavnica, obresti, vrd, glvTcjOdk;
  std::optional<int64_t> sfSto;
  int64_t idPogTrp = 0;
};

// A beneficiary (NETPTUPR) or a party with a role (NETPTUPRDNS) of a pending right.
struct BeneficiaryValues {
  bool party = false;
  std::string role;  // SFUPRDNS of a party
  double share = 0;
  std::string rcn, nzv, nsl, mts;
};

// The summary of a package's rights: their kinds, how many, how many refused.
struct PackageRightsSummary {
  std::string description;
  int64_t count = 0;
  int64_t refused = 0;
};

// The kinds of row DeleteRightDetail removes.
enum class RightDetail { Security = 1, Beneficiary = 2, Party = 3 };

class TTHIRDRIGHT : public data::bo::TBODM {
 public:
  explicit TTHIRDRIGHT(data::pool::TDM* dm);
  ~TTHIRDRIGHT() override;

  // Positions tNETPT on the pending right; false when it does not exist.
  bool LocateRight(int64_t idNetPt);
  int64_t NewRightId();
  // Fields of the located right (null when none is located).
  data::Value Field(const std::string& name);
  // "Y" when the located right's kind is the release kind.
  std::string Ukinitev();

  // Packets (empty text when there is no row).
  std::string GetRight(int64_t idNetPt, bool withLookups, bool activeKindsOnly);
  std::string GetRegisteredRight(int64_t idPt);
  // idNetPaket 0: the lines of the right. withFees: every line valued with its fee.
  std::string GetRightSecurities(int64_t idNetPaket, int64_t idNetPt, const std::string& sfBrk,
                                 bool withFees);
  std::string GetBeneficiaries(int64_t idNetPaket, int64_t idNetPt, bool parties);
  std::string GetRightBeneficiaries(int64_t idNetPt, bool parties);
  // statusList: quoted one-letter codes separated by commas ("'V','Z'"), empty for all;
  // order: columns of NETPT separated by commas, each optionally ASC or DESC, empty for the id.
  // Anything else is refused with ecInternalError.
  std::string GetPackageRights(int64_t idNetPaket, const std::string& statusList,
                               const std::string& order);
  PackageRightsSummary GetPackageRightsSummary(int64_t idNetPaket);
  // False when a right whose object is securities ("V") lists no security.
  bool PledgesHaveSecurities(int64_t idNetPaket);
  std::string GetContractRights(int64_t idPog);

  // Code lists of the screen.
  std::string GetRightKinds();
  std::string GetLegalBases();
  std::string GetClearingMembers();
  std::string GetBeneficiaryTypes();
  std::string GetPartyRoles();
  std::string GetServices(const std::string& sfDjv, const std::string& group);
  std::string GetCustodyContracts(int64_t idPog);
  std::string GetPledgeableSecurities(int64_t idPog, int64_t idPogDpt);

  // Inserts or updates the pending right; returns its id. An existing right must belong to
  // the package and still be recorded ("V"), else ecPTNotInPackage / ecPTStatusFinal.
  int64_t SaveRight(const RightValues& values);
  // Status and service of a pending right from a one-row packet; 0 for an empty packet.
  int64_t SaveRightStatus(const data::DataSet& request);
  void SetRegisteredService(int64_t idNetPt, int64_t sfSto);
  bool SetSecurityFee(int64_t idNetPtVp, double amount);

  // The detail writes; the right (or row) must belong to the package, else ecPTNotInPackage.
  int64_t AddRightSecurity(int64_t idNetPt, int64_t idNetPaket, int64_t sfVp, int64_t idPogDpt,
                           double lot);
  // True when the share added to the right's beneficiaries (or parties) stays within 100;
  // shares of 0 or less never fit.
  bool CheckShareTotal(int64_t idNetPt, bool parties, double share);
  // Checks the share (ecPTDelezWarning) and adds the row; returns its id.
  int64_t AddBeneficiary(int64_t idNetPt, int64_t idNetPaket, const BeneficiaryValues& values);
  void DeleteRight(int64_t idNetPt, int64_t idNetPaket);
  void DeleteRightDetail(RightDetail kind, int64_t id, int64_t idNetPaket);
  // A deletion request of the register right in the package; returns the new pending id.
  int64_t RequestRightDeletion(int64_t idNetPaket, int64_t idPt, const std::string& note,
                               std::optional<DateTime> deletionDay);
  // Records the release of a quantity of a register line and adds a release request.
  int64_t RequestSecurityRelease(int64_t idPt, int64_t idNetPtVp, double lot,
                                 std::optional<DateTime> releaseTime, int64_t idNetPaket);

  // Writes the accepted pending right into the register (a new right, a deletion or a
  // release). A right already in the register is refused with ecPTAlreadyCommitted.
  void CommitRight(int64_t idNetPt, bool activeKindsOnly);

  data::query::TFilter& tNETPT() { return tNETPT_; }

 private:
  int64_t AddReleaseRight(int64_t idNetPtVp, int64_t idPt, int64_t idNetPaket);
  void RequireRightInPackage(int64_t idNetPt, int64_t idNetPaket);
  void CommitNewRight(int64_t idNetPt, bool activeKindsOnly);
  void CommitRelease(int64_t idNetPt);

  data::query::TFilter tNETPT_;
};

}  // namespace radod::domain::rights
