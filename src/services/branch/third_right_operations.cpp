// The branch screen of a right of a third party (GetThirdRight): saving the right, its
// security lines, beneficiaries and parties, the requests on registered rights, and the
// opening of the screen. Every change goes through only on a package the caller may edit.
#include "services/branch/third_right_operations.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "datapacket/packet_builder.h"
#include "domain/clients/osb_bodm.h"
#include "domain/contracts/pog_bodm.h"
#include "domain/holdings/holdings_valuation.h"
#include "domain/orders/net_paket_bodm.h"
#include "domain/orders/row_values.h"
#include "domain/rights/request_numbers.h"
#include "domain/rights/third_right_bodm.h"
#include "domain/securities/vpshst_bodm.h"
#include "services/branch/screen_support.h"
#include "settings/iniset_bodm.h"

namespace radod::services::branch {
namespace {

using data::Value;
using domain::orders::IntOf;
using domain::orders::TextOf;
using domain::rights::RequestDecimal;
using domain::rights::TTHIRDRIGHT;

// One call of the screen: the request's common fields, the module and the sections.
struct RightScreen {
  // dm and request are references. The screen must not outlive the connection or the request
  // DataSet it was built from.
  data::pool::TDM& dm;
  const data::DataSet& request;
  TTHIRDRIGHT rights;
  datapacket::MultiPartResponse response;
  std::string sf;
  int64_t idNetPaket = 0;
  int64_t idNetPt = 0;

  // The three common fields are read once at construction. sf picks the action, and the two
  // numbers name the package and the right.
  RightScreen(data::pool::TDM& d, const data::DataSet& r) : dm(d), request(r), rights(&d) {
    sf = Text("SF");
    idNetPaket = Int("IdNetPaket");
    idNetPt = Int("IDNETPT");
  }
  std::string Text(const char* name) const {
    // Values are trimmed, so a field holding only spaces counts as not given.
    return std::string(Trim(domain::orders::RequestText(request, name)));
  }
  bool Given(const char* name) const { return !Text(name).empty(); }
  int64_t Int(const char* name) const {
    // The integer reading is tried first. When only a decimal reading exists, it is truncated, so
    // 12.7 gives 12. A missing field gives 0.
    if (auto v = domain::orders::RequestInt(request, name)) return *v;
    if (auto d = RequestDecimal(request, name)) return static_cast<int64_t>(*d);
    return 0;
  }
  std::optional<DateTime> Date(const char* name) const {
    const std::string text = Text(name);
    // An empty field gives nullopt rather than a parsed date.
    return text.empty() ? std::nullopt : ParseDateTime(text);
  }
  void Add(const char* section, const std::string& packet) { response.Add(section, packet); }
  void RequireEditable() { RequireEditablePackage(dm, idNetPaket); }
};

std::string PreddospOf(const std::string& dospelost) {
  // The match is exact. "da" gives "D" and "ne" gives "N", while "DA", "" or any other text gives
  // "".
  if (dospelost == "da") return "D";
  if (dospelost == "ne") return "N";
  return "";
}

// The activity of the package's contract; empty when the package or contract is missing.
std::string PackageActivity(data::pool::TDM& dm, int64_t idNetPaket) {
  domain::orders::TNETPaketBODM packages(&dm);
  if (!packages.LocatePaket(idNetPaket)) return {};
  const int64_t idPog = IntOf(packages.FieldValue("IDPOG"));
  domain::TPOGBODM contracts(&dm);
  // The package's IDPOG leads to its contract, and SFDJV of that contract is the activity. A
  // missing contract gives "".
  return contracts.LocatePog(idPog) ? TextOf(contracts.tPOG().Get("SFDJV")) : std::string();
}

void SaveRight(RightScreen& s) {
  // The package is claimed before any value is read or written, so a package the caller may not
  // edit raises before the right is saved.
  s.RequireEditable();
  domain::rights::RightValues v;
  v.idNetPt = s.idNetPt;
  v.idNetPaket = s.idNetPaket;
  v.sfPt = s.Int("SFPT");
  v.idPog = s.Int("IdPog");
  // Depo and Storitev are set only when given. Otherwise those fields of v keep the defaults
  // RightValues gives them.
  if (s.Given("Depo")) v.idPogDpt = s.Int("Depo");
  v.sfDjv = PackageActivity(s.dm, s.idNetPaket);
  v.dan = s.Date("DateFrom");
  v.veljaDo = s.Date("DateTo");
  v.sfPrTem = s.Date("PravniTemelj");
  v.prTemOpomba = s.Text("Opomba");
  v.tipUpravicenja = s.Text("Upravicenci");
  v.predDosp = PreddospOf(s.Text("Dospelost"));
  v.glavnica = RequestDecimal(s.request, "Glavnica");
  v.obresti = RequestDecimal(s.request, "Obresti");
  v.vrd = RequestDecimal(s.request, "Vrednost");
  v.glvTcjOdk = RequestDecimal(s.request, "Cena");
  if (s.Given("Storitev")) v.sfSto = s.Int("Storitev");
  v.idPogTrp = s.Int("KDD");
  const int64_t id = s.rights.SaveRight(v);
  // After the right is saved, the package's summary is refreshed so that it reflects the new or
  // changed right.
  domain::orders::TNETPaketBODM(&s.dm).RefreshSummary(s.idNetPaket, true);
  // The response echoes the number SaveRight returned and the kind of right saved. The id is the
  // one SaveRight returns, not necessarily the IDNETPT of the request.
  s.Add("THIRDRIGHTSAVE",
        TextRowPacket({{"IDNETPT", std::to_string(id)}, {"SFPT", std::to_string(v.sfPt)}}));
  s.Add("SFPT", s.rights.GetRightKinds());
}

void AddPledgeableSecurities(RightScreen& s) {
  // The contract-and-custody filter applies only when both IdPog and Depo are given. With either
  // missing, the list is asked for (0, 0).
  s.Add("SFVP", s.Given("IdPog") && s.Given("Depo")
                    ? s.rights.GetPledgeableSecurities(s.Int("IdPog"), s.Int("Depo"))
                    : s.rights.GetPledgeableSecurities(0, 0));
}

void SecurityLines(RightScreen& s) {
  // "VP" neither adds nor deletes a line; it only reloads the lists below. The two changing
  // actions each claim the package first.
  if (s.sf == "DODAJ_VP") {
    s.RequireEditable();
    s.rights.AddRightSecurity(s.idNetPt, s.idNetPaket, s.Int("SFVP"), s.Int("Depo"),
                              RequestDecimal(s.request, "Lot").value_or(0));
  } else if (s.sf == "BRISI_VP") {
    s.RequireEditable();
    s.rights.DeleteRightDetail(domain::rights::RightDetail::Security, s.Int("IDNETPTVP"),
                               s.idNetPaket);
  }
  // The lists are sent after any change, so they already show the added or deleted line.
  s.Add("Depo", s.rights.GetCustodyContracts(0));
  s.Add("PTVP_list", s.rights.GetRightSecurities(0, s.idNetPt, "", false));
  s.Add("PT", s.rights.GetRight(s.idNetPt, false, true));
  AddPledgeableSecurities(s);
}

void AddBeneficiary(RightScreen& s, bool party) {
  // Each add claims the package first. party tells whether the entry belongs to the parties list
  // (UPR_DNS) or the beneficiaries list (UPR).
  s.RequireEditable();
  domain::rights::BeneficiaryValues b;
  b.party = party;
  b.role = s.Text("TipUpr");
  // A missing DELEZ is stored as share 0.
  b.share = RequestDecimal(s.request, "DELEZ").value_or(0);
  b.rcn = s.Text("RCN");
  b.nzv = s.Text("NZV");
  b.nsl = s.Text("NSL");
  b.mts = s.Text("MTS");
  s.rights.AddBeneficiary(s.idNetPt, s.idNetPaket, b);
}

// The client of a bank customer number as section "UPR". Taking a customer over from the
// bank's registry is not available here: the client must already be recorded.
void ClientOfBankNumber(RightScreen& s) {
  // Without KRTBNK nothing is added and no error is raised.
  if (!s.Given("KRTBNK")) return;
  domain::TOSBBODM clients(&s.dm);
  if (!clients.LocateOsbKrtBnk(s.Text("KRTBNK"))) throw RadodError(ec::InternalErrorRegkomOsb);
  s.Add("UPR", clients.GetOsb(clients.SfOsb()));
}

void Beneficiaries(RightScreen& s) {
  if (s.sf == "DODAJ_UPR") {
    AddBeneficiary(s, false);
  } else if (s.sf == "UPR") {
    ClientOfBankNumber(s);
  } else {
    s.RequireEditable();
    s.rights.DeleteRightDetail(domain::rights::RightDetail::Beneficiary, s.Int("IDNETPTUPR"),
                               s.idNetPaket);
  }
  s.Add("PT", s.rights.GetRight(s.idNetPt, false, true));
  s.Add("UPR_list", s.rights.GetBeneficiaries(0, s.idNetPt, false));
  s.Add("SFPT", s.rights.GetRightKinds());
}

void Parties(RightScreen& s) {
  if (s.sf == "DODAJ_UPR_DNS") {
    AddBeneficiary(s, true);
  } else if (s.sf == "BRISI_UPRDNS") {
    s.RequireEditable();
    s.rights.DeleteRightDetail(domain::rights::RightDetail::Party, s.Int("IDNETPTUPRDNS"),
                               s.idNetPaket);
  } else if (s.Text("TipUpr") != "I") {
    ClientOfBankNumber(s);
  } else {
    domain::orders::TNETPaketBODM packages(&s.dm);
    if (packages.LocatePaket(s.idNetPaket))
      s.Add("UPR", domain::TOSBBODM(&s.dm).GetOsb(IntOf(packages.FieldValue("SFOSB"))));
  }
  s.Add("UPRDNS_list", s.rights.GetBeneficiaries(0, s.idNetPt, true));
  s.Add("TIPUPR", s.rights.GetPartyRoles());
  s.Add("SFPT", s.rights.GetRightKinds());
}

void DeleteRight(RightScreen& s) {
  s.RequireEditable();
  // The package is claimed before the right is deleted, and its summary is refreshed afterwards as
  // in SaveRight.
  s.rights.DeleteRight(s.idNetPt, s.idNetPaket);
  domain::orders::TNETPaketBODM(&s.dm).RefreshSummary(s.idNetPaket, true);
}

std::string LinesOfRightOrPackage(RightScreen& s) {
  // With IDNETPT given, the lines of that one right are listed. Otherwise every right line of the
  // package is listed.
  return s.Given("IDNETPT") ? s.rights.GetRightSecurities(0, s.idNetPt, "", false)
                            : s.rights.GetRightSecurities(s.idNetPaket, 0, "", false);
}

void RegisteredRight(RightScreen& s) {
  const std::string& sf = s.sf;
  const bool rightGiven = s.Given("IDNETPT");
  // The read-only requests add their sections only when the right or the registered right (IDPT)
  // is given. Otherwise only the lists added at the end go out.
  if (sf == "PT") {
    if (rightGiven) s.Add("THIRDRIGHTDETAIL", s.rights.GetRight(s.idNetPt, true, true));
  } else if (sf == "PT_VP" || sf == "PT_VP_DEL" || sf == "PT_VP_RO") {
    s.Add("Depo", s.rights.GetCustodyContracts(0));
    if (rightGiven) s.Add("THIRDRIGHTDETAIL", s.rights.GetRight(s.idNetPt, true, true));
    s.Add("PTVP_list", LinesOfRightOrPackage(s));
  } else if (sf == "PT_UPR" || sf == "PT_UPR_RO") {
    if (rightGiven) s.Add("UPR_list", s.rights.GetRightBeneficiaries(s.idNetPt, false));
  } else if (sf == "PT_UPR_DNS" || sf == "PT_UPR_DNS_RO") {
    if (rightGiven) s.Add("UPR_list", s.rights.GetRightBeneficiaries(s.idNetPt, true));
  } else if (sf == "PT_DETAILS_DEL") {
    s.Add("Depo", s.rights.GetCustodyContracts(0));
    if (s.Given("IDPT")) {
      s.Add("THIRDRIGHTDETAIL", s.rights.GetRegisteredRight(s.Int("IDPT")));
      s.Add("PTVP_list", LinesOfRightOrPackage(s));
    }
  } else if (sf == "PT_DELETE_VP") {
    // Releasing part of a security from a registered right claims the package first. A missing
    // ALOTDEL is passed as 0, and an empty ADATEDEL as no date.
    s.RequireEditable();
    s.rights.RequestSecurityRelease(s.Int("IDPT"), s.Int("IDNETPTVP"),
                                    RequestDecimal(s.request, "ALOTDEL").value_or(0),
                                    s.Date("ADATEDEL"), s.idNetPaket);
    domain::orders::TNETPaketBODM packages(&s.dm);
    // After the release request, the package's description is set through SavePaket. This happens
    // only when the package is found.
    if (packages.LocatePaket(s.idNetPaket))
      packages.SavePaket(domain::orders::RequestOf({{"IdNetPaket", Value(s.idNetPaket)},
                                                    {"Opis", Value("Ukinitev pravice tretjih")}}),
                         "");
  } else if (sf == "PT_DELETE") {
    // A deletion request on a registered right claims the package, records the request with its
    // note and date, and refreshes the package summary.
    s.RequireEditable();
    s.rights.RequestRightDeletion(s.idNetPaket, s.Int("IDPT"), s.Text("OPOMBA"),
                                  s.Date("DANIZBRISA"));
    domain::orders::TNETPaketBODM(&s.dm).RefreshSummary(s.idNetPaket, true);
  }
  // These four lists are added after every branch. A code such as "PTX", which matches no branch,
  // gets only these four.
  AddPledgeableSecurities(s);
  s.Add("SFPT", s.rights.GetRightKinds());
  s.Add("TIPUPR", s.rights.GetPartyRoles());
  s.Add("UPR", s.rights.GetBeneficiaryTypes());
}

// The holdings of the package's contract in shares and bonds.
std::string Holdings(RightScreen& s, int64_t packageContract) {
  settings::TINISETBODM iniSet(&s.dm);
  const DateTime today = Clock::Today();
  // Depending on PortalNovoVrednotenje, the holdings are either computed for today from the
  // package's contract or taken from the last stored valuation, in the share and bond kinds "P"
  // and "G".
  if (iniSet.PortalNovoVrednotenje())
    return domain::holdings::GetByIdPogSfVPDanAsXMLDP(s.dm, packageContract, "'P','G'", false,
                                                      today);
  domain::securities::TVPSHSTBODM valuations(&s.dm);
  const int64_t idPog = s.Int("IdPog");
  const std::optional<DateTime> day = valuations.GetLastValuationDay(idPog, today);
  // The stored valuation uses the request's IdPog and the last valuation day up to today. Without
  // such a day, the section is empty.
  return day ? valuations.GetStoredValuation(idPog, {"P", "G"}, *day) : std::string();
}

// The opening of the screen; returns the screen mode.
std::string OpenScreen(RightScreen& s) {
  // The client section uses the request field spelled "SfOSb" and is added even when the package
  // does not exist.
  s.Add("OSB", domain::TOSBBODM(&s.dm).GetOsb(s.Int("SfOSb")));
  domain::orders::TNETPaketBODM packages(&s.dm);
  const bool packageExists = packages.LocatePaket(s.idNetPaket);
  std::string mode = "BROWSE";
  // The mode starts as "BROWSE" and becomes "INSERT" for a package the caller may edit. "NEW"
  // forces "INSERT" regardless of the package.
  if (packageExists && PackageScreenMode(s.dm, packages) == "EDIT") mode = "INSERT";
  if (s.sf == "NEW") {
    mode = "INSERT";
    // For "NEW", a fresh right number replaces the request's IDNETPT. Every section below then
    // describes the new right, together with the default clearing member of the contract.
    s.idNetPt = s.rights.NewRightId();
    domain::TPOGBODM contracts(&s.dm);
    settings::TINISETBODM iniSet(&s.dm);
    s.Add("IDNETPT",
          TextRowPacket({{"IDNETPT", std::to_string(s.idNetPt)},
                         {"DefaultClanKDD", contracts.GetPogKrtBIS(iniSet.OznakaClana(), "A")}}));
  }
  // Without the package, only the client section, and for "NEW" the new number, are sent.
  if (!packageExists) return mode;
  const int64_t idPog = IntOf(packages.FieldValue("IDPOG"));
  domain::TPOGBODM contracts(&s.dm);
  s.Add("POG", contracts.GetPog(idPog));
  // The contract is read once as a section and once again located to take its activity. The
  // activity selects the services offered in "Storitev".
  const std::string activity =
      contracts.LocatePog(idPog) ? TextOf(contracts.tPOG().Get("SFDJV")) : std::string();
  s.Add("THIRDRIGHTDETAIL", s.rights.GetRight(s.idNetPt, true, true));
  s.Add("SFPT", s.rights.GetRightKinds());
  s.Add("Depo", s.rights.GetCustodyContracts(idPog));
  s.Add("Storitev", s.rights.GetServices(activity, "S"));
  s.Add("KDD", s.rights.GetClearingMembers());
  s.Add("PravTemelj", s.rights.GetLegalBases());
  s.Add("UPR", s.rights.GetBeneficiaryTypes());
  s.Add("PTVP_list", s.rights.GetRightSecurities(0, s.idNetPt, "", false));
  // The holdings are valued for the package's own contract.
  s.Add("VPSHST", Holdings(s, idPog));
  return mode;
}

void GetThirdRight(DesktopCall& frame, soap::SoapCall& call) {
  data::pool::TDM& dm = frame.DM();
  const data::DataSet request = LoadScreenRequest(call.String("AXMLDPREQUEST"));
  RightScreen s(dm, request);
  // Every action branch answers "INSERT". Only the opening of the screen computes the mode.
  std::string result = "INSERT";
  const std::string& sf = s.sf;
  // The order of the tests matters. Codes like "DODAJ_UPR" are matched before the "PT" prefix
  // test, and any unlisted code, including "" and "NEW", opens the screen.
  if (sf == "SAVE_PRINT" || sf == "SAVE_PRINT_0")
    SaveRight(s);
  else if (sf == "VP" || sf == "DODAJ_VP" || sf == "BRISI_VP")
    SecurityLines(s);
  else if (sf == "UPR" || sf == "DODAJ_UPR" || sf == "BRISI_UPR")
    Beneficiaries(s);
  else if (sf == "UPR_DNS" || sf == "DODAJ_UPR_DNS" || sf == "BRISI_UPRDNS")
    Parties(s);
  else if (sf == "DELETE")
    DeleteRight(s);
  else if (sf.starts_with("PT"))
    RegisteredRight(s);
  else
    result = OpenScreen(s);
  // The sections go out for every branch, including the changing ones, so the screen can redraw
  // from the same call.
  call.SetOut("AXMLMPDPRESPONSE", s.response.Text());
  call.SetResult(result);
}

}  // namespace

// GetThirdRight is the only operation registered here.
void RegisterThirdRightOperations(soap::ServiceRegistry& registry, const DesktopService& service) {
  RegisterDesktopOperation(registry, service, "GetThirdRight", true, GetThirdRight);
}

}  // namespace radod::services::branch
