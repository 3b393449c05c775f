// The head office's side of the rights module: reading pending rights and their packets, and
// deciding on them. Accepting is one unit of work: the status, the register entry, the
// holdings entry, the registration fee and the package summary commit together or not at all.
#include "domain/rights/head_office_rights.h"

#include "common/errors.h"
#include "data/db/transaction_scope.h"
#include "domain/holdings/right_holdings_entry.h"
#include "domain/orders/net_paket_bodm.h"
#include "domain/orders/row_values.h"
#include "domain/rights/query_packets.h"
#include "domain/rights/registration_fee.h"
#include "domain/rights/third_right_bodm.h"

namespace radod::domain::rights {
namespace {

using data::Value;
using orders::IntOf;
using orders::TextOf;

// Only an empty method or "0" means no fee; any other text, including one not listed on
// RegistrationFeeRequest, is passed on to ChargeRegistrationFee.
bool ChargesFee(const std::string& method) { return !method.empty() && method != "0"; }

// Holds only a reference to the connection module, so the TDM must outlive this object; each call
// builds its own TTHIRDRIGHT on it.
class ModuleHeadOfficeRights : public HeadOfficeRights {
 public:
  explicit ModuleHeadOfficeRights(data::pool::TDM& dm) : dm_(dm) {}

  std::optional<PendingRight> Locate(int64_t idNetPt) override {
    TTHIRDRIGHT rights(&dm_);
    if (!rights.LocateRight(idNetPt)) return std::nullopt;
    // Current reads the row LocateRight has just positioned on, so the locate must succeed first.
    return Current(rights);
  }

  std::vector<PendingRight> Pending(int64_t idNetPaket) override {
    data::db::Query q(dm_.dbKiv(),
                      "SELECT IDNETPT FROM NETPT WHERE IdNetPaket = :IDNETPAKET AND Status = 'V' "
                      "ORDER BY IdNetPT");
    q.Set("IDNETPAKET", idNetPaket).Open();
    // All ids are read and the query is closed before any right is located, so no Locate runs
    // while the id query is open; an id that Locate no longer finds is left out of the result.
    std::vector<int64_t> ids;
    while (q.Next()) ids.push_back(IntOf(q.Get(size_t{0})));
    q.Close();
    std::vector<PendingRight> rights;
    for (int64_t id : ids)
      if (auto right = Locate(id)) rights.push_back(*right);
    return rights;
  }

  std::string RightPacket(int64_t idNetPt) override {
    return TTHIRDRIGHT(&dm_).GetRight(idNetPt, true, false);
  }

  std::string PackageRightsPacket(int64_t idNetPaket) override {
    return TTHIRDRIGHT(&dm_).GetPackageRights(idNetPaket, "", "");
  }

  PackageRightsPackets PackagePrintPackets(int64_t idNetPaket) override {
    TTHIRDRIGHT rights(&dm_);
    // The braces fill PackageRightsPackets in member order, so the false flag gives the
    // beneficiaries and the true flag the parties.
    return {rights.GetPackageRights(idNetPaket, "", ""),
            rights.GetRightSecurities(idNetPaket, 0, "", false),
            rights.GetBeneficiaries(idNetPaket, 0, false),
            rights.GetBeneficiaries(idNetPaket, 0, true)};
  }

  void SetSecurityFee(int64_t idNetPtVp, double amount) override {
    TTHIRDRIGHT(&dm_).SetSecurityFee(idNetPtVp, amount);
  }

  int64_t SaveRightStatus(const data::DataSet& request) override {
    return TTHIRDRIGHT(&dm_).SaveRightStatus(request);
  }

  void SetRegisteredService(int64_t idNetPt, int64_t sfSto) override {
    TTHIRDRIGHT(&dm_).SetRegisteredService(idNetPt, sfSto);
  }

  void Refuse(const data::DataSet& request) override {
    // A request without IDNETPT gives id 0, which LocateRight is expected not to find, ending in
    // InternalError.
    const int64_t id = orders::RequestInt(request, "IDNETPT").value_or(0);
    data::db::Connection& db = dm_.dbKiv();
    data::db::TransactionScope transaction(db);
    TTHIRDRIGHT rights(&dm_);
    if (!rights.LocateRight(id)) throw RadodError(ec::InternalError);
    // The package id is read before the status changes so the summary refresh below names the
    // right's package.
    const int64_t idNetPaket = IntOf(rights.Field("IDNETPAKET"));
    Decide(id, "Z", request);
    orders::TNETPaketBODM(&dm_).RefreshSummary(idNetPaket, true);
    // Commit is reached only after every step has returned; a throw from any step leaves before
    // it.
    transaction.Commit();
  }

  void Accept(int64_t idNetPt, int64_t idNetPaket, const data::DataSet& request,
              const std::string& creatorUsr) override {
    data::db::Connection& db = dm_.dbKiv();
    data::db::TransactionScope transaction(db);
    TTHIRDRIGHT rights(&dm_);
    // A right found under another package is rejected the same way as a missing one, so a caller
    // cannot accept a right through the wrong package.
    if (!rights.LocateRight(idNetPt) || IntOf(rights.Field("IDNETPAKET")) != idNetPaket)
      throw RadodError(ec::InternalError);
    // Decide runs before anything is posted, so a right already decided elsewhere throws before
    // the register, holdings or fee are touched.
    Decide(idNetPt, "R", request);
    rights.CommitRight(idNetPt, false);

    // IZBRIS "D" marks a release; the release day is passed only for a release whose DANIZBRISA is
    // set, otherwise the holdings entry gets no day.
    const bool release = TextOf(rights.Field("IZBRIS")) == "D";
    const bool releaseKind = rights.Ukinitev() == "Y";
    std::optional<DateTime> day;
    if (release && !rights.Field("DANIZBRISA").IsNull())
      day = rights.Field("DANIZBRISA").AsDateTime();
    holdings::PostRightToHoldings(dm_, idNetPt, release, creatorUsr, 0, day);

    // A new right is charged by its own method. A release is charged only when the price list
    // names a method for the release kind itself; a deletion is not charged.
    std::string method;
    // Example: a new right with NACINOBRACUNASTO "P" is charged by "P"; a release whose kind is
    // not "Y" leaves the method empty and charges nothing; a release of kind "Y" whose SFPT row
    // holds "0" also charges nothing.
    if (!release)
      method = TextOf(rights.Field("NACINOBRACUNASTO"));
    else if (releaseKind)
      method = TextOf(QueryValue(db, "SELECT NACINOBRACUNASTO FROM SFPT WHERE SFPT = :SFPT",
                                 {{"SFPT", rights.Field("SFPT")}}));
    if (ChargesFee(method)) {
      RegistrationFeeRequest fee;
      fee.sfSto = IntOf(rights.Field("SFSTO"));
      fee.method = method;
      // A null DAN is sent as a default DateTime rather than failing.
      fee.dan = rights.Field("DAN").IsNull() ? DateTime() : rights.Field("DAN").AsDateTime();
      fee.idPt = IntOf(rights.Field("IDPT"));
      fee.idPog = IntOf(rights.Field("IDPOG"));
      fee.sfBrk = BrokerOf(creatorUsr);
      ChargeRegistrationFee(dm_, fee);
    }
    // The summary is refreshed after the fee so it reflects the accepted status in the same
    // transaction.
    orders::TNETPaketBODM(&dm_).RefreshSummary(idNetPaket, true);
    transaction.Commit();
  }

 private:
  static PendingRight Current(TTHIRDRIGHT& rights) {
    PendingRight right;
    right.idNetPt = IntOf(rights.Field("IDNETPT"));
    right.idNetPaket = IntOf(rights.Field("IDNETPAKET"));
    right.idPog = IntOf(rights.Field("IDPOG"));
    right.idPt = IntOf(rights.Field("IDPT"));
    right.sfSto = IntOf(rights.Field("SFSTO"));
    right.status = TextOf(rights.Field("STATUS"));
    right.nacinObracunaSto = TextOf(rights.Field("NACINOBRACUNASTO"));
    // A null DAN leaves the optional empty instead of a default date.
    if (!rights.Field("DAN").IsNull()) right.dan = rights.Field("DAN").AsDateTime();
    return right;
  }

  // Sets the decided status (with the request's service when it names one) on a right that is
  // not decided yet; an accepted right is refused as committed, a refused one as final.
  void Decide(int64_t idNetPt, const std::string& status, const data::DataSet& request) {
    data::db::Connection& db = dm_.dbKiv();
    // Reading the status first lets an accepted and a refused right fail with different errors.
    const std::string current = TextOf(QueryValue(
        db, "SELECT STATUS FROM NETPT WHERE IDNETPT = :IDNETPT", {{"IDNETPT", idNetPt}}));
    if (current == "R") throw RadodError(ec::PTAlreadyCommitted, {std::to_string(idNetPt)});
    if (current == "Z") throw RadodError(ec::PTStatusFinal, {std::to_string(idNetPt)});
    const std::optional<int64_t> sfSto = orders::RequestInt(request, "SFSTO");
    // An absent SFSTO or one of 0 or below leaves the stored service as it is; only a positive one
    // is written.
    const bool withService = sfSto && *sfSto > 0;
    // The WHERE repeats the status check so a decision made between the read above and this update
    // changes no row.
    data::db::Query update(db, std::string("UPDATE NETPT SET STATUS = :STATUS") +
                                   (withService ? ", SFSTO = :SFSTO" : "") +
                                   " WHERE IDNETPT = :IDNETPT AND (STATUS IS NULL OR STATUS NOT "
                                   "IN ('R','Z'))");
    update.Set("STATUS", status).Set("IDNETPT", idNetPt);
    if (withService) update.Set("SFSTO", *sfSto);
    // A concurrent decision that came first leaves no row to change.
    if (update.Execute() != 1) throw RadodError(ec::PTAlreadyCommitted, {std::to_string(idNetPt)});
  }

  std::string BrokerOf(const std::string& usr) {
    const Value sfBrk =
        QueryValue(dm_.dbKiv(), "SELECT SFBRK FROM USR WHERE USR = :USR", {{"USR", usr}});
    // A user without a USR row or without a broker code is charged under broker "0".
    return sfBrk.IsNull() ? "0" : sfBrk.AsString();
  }

  data::pool::TDM& dm_;
};

}  // namespace

// The returned object keeps a reference to dm, not a copy.
std::unique_ptr<HeadOfficeRights> MakeHeadOfficeRights(data::pool::TDM& dm) {
  return std::make_unique<ModuleHeadOfficeRights>(dm);
}

}  // namespace radod::domain::rights
