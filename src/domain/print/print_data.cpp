// Gathering of the print data: the working values of the form taken from the order, the
// package, the clients, the contract, the cash accounts, the security, the user and the
// persons, in the order the branch application reads the sections.
#include "domain/print/print_data.h"

#include <set>

#include "common/clock.h"
#include "common/errors.h"
#include "datapacket/packet_builder.h"
#include "datapacket/request_reader.h"
#include "domain/codes/brk_bodm.h"
#include "domain/contracts/pos_bodm.h"
#include "domain/investor/profil_bodm.h"
#include "domain/securities/sfvp_bodm.h"
#include "security/actionlog/act_bodm.h"

namespace radod::domain::print {
namespace {

using data::Value;

// Matches exactly and case-sensitively. An empty list never matches.
bool OneOf(const std::string& form, std::initializer_list<const char*> forms) {
  for (const char* f : forms)
    if (form == f) return true;
  return false;
}

// A key value that names a record: not null, not empty and not 0.
bool IsSet(const Value& value) {
  // Treats "0" as unset, so a key of 0 counts as naming no record.
  if (value.IsNull()) return false;
  const std::string text = value.AsString();
  return !text.empty() && text != "0";
}

int64_t IntOf(const Value& value) { return IsSet(value) ? value.AsInt() : 0; }

// The request field's value; null when the packet lacks the field or has no row.
Value RequestValue(const data::DataSet& request, std::string_view name) {
  // Both a missing field and a packet with no rows give a null value.
  if (request.IsEmpty() || request.FindField(name) < 0) return {};
  return request.Get(name);
}

// A value that AsInt cannot convert throws RadodError, which is caught here and turned into 0.
// Malformed input therefore means no record rather than a failure.
int64_t RequestInt(const data::DataSet& request, std::string_view name) {
  const Value value = RequestValue(request, name);
  if (!IsSet(value)) return 0;
  try {
    return value.AsInt();
  } catch (const RadodError&) {
    return 0;
  }
}

}  // namespace

// The form name decides which sources are read. The order gives the package (or the request does,
// for contract forms). The package gives the client, contract, user and account. The sections are
// added in a fixed order, with NETNRC last, followed by the profile sections and then the closing
// RESPONSE part.
std::string GatherPrintData(data::pool::TDM& dm, PrintSources& sources,
                            const data::DataSet& request, const std::string& caller,
                            const PrintSettings& settings) {
  const std::string form = RequestValue(request, "PRINT").AsString();
  const bool profileForm = OneOf(form, {"PROFIL", "PROFIL_IZJ_NEPOSRED"});
  // An unknown PRINT value sets none of the three flags.
  const bool contractForm = OneOf(form, {"POGODBA", "POGODBANEMAT"});
  const bool orderForm =
      OneOf(form, {"NAKUPPRODAJA", "PRENOS", "PREVZEM", "ZASTAVA", "PRISTOPNAIZJAVA", "DEFRCN"});

  std::string krtBnk, usr, orderSection;
  int64_t sfOsb = 0, idNetPaket = 0, idPog = 0, idNetNrc = 0, sfVp = 0;
  Value sfOsb2, sfRcn, idNetRcn, settlement;
  datapacket::MultiPartResponse response;

  if (profileForm) krtBnk = RequestValue(request, "KrtBnk").AsString();

  if (orderForm) {
    // The order section is kept and added only at the end, so NETNRC follows every other section.
    const OrderFacts order = sources.Order(RequestInt(request, "IDNETNRC"));
    if (order.found) {
      idNetNrc = order.idNetNrc;
      idNetPaket = order.idNetPaket;
      sfRcn = order.sfRcn;
      idNetRcn = order.idNetRcn;
      if (form == "PRENOS") sfOsb2 = order.sfOsb2;
      if (OneOf(form, {"NAKUPPRODAJA", "PREVZEM", "PRISTOPNAIZJAVA"})) sfVp = IntOf(order.sfVp);
    }
    orderSection = order.packet;
  }

  // This check runs after the order is read but before any section is added. DEFRCN and
  // PRISTOPNAIZJAVA are not blocked.
  if (settings.exAnte && OneOf(form, {"NAKUPPRODAJA", "PRENOS", "PREVZEM", "ZASTAVA"}))
    throw RadodError(ec::ExAnteNotAvailable, {form});

  // Order forms take the package from the order. When the order is not found, idNetPaket stays 0.
  if (contractForm) idNetPaket = RequestInt(request, "IdNetPaket");

  if (contractForm || orderForm) {
    const PackageFacts package = sources.Package(idNetPaket);
    if (!package.found) throw RadodError(ec::InternalError);
    sfOsb = package.sfOsb;
    idPog = package.idPog;
    usr = package.usr;
    // The order's own account takes precedence for the four listed forms. Contract forms always
    // use the package's account. ZASTAVA and DEFRCN keep whatever the order holds, even when that
    // is empty.
    const bool orderGaveAccount = IsSet(sfRcn) || IsSet(idNetRcn);
    if (contractForm || (OneOf(form, {"NAKUPPRODAJA", "PREVZEM", "PRENOS", "PRISTOPNAIZJAVA"}) &&
                         !orderGaveAccount)) {
      sfRcn = package.sfRcn;
      idNetRcn = package.idNetRcn;
    }
    if (OneOf(form, {"POGODBA", "PRISTOPNAIZJAVA", "POGODBANEMAT"}))
      response.Add("NETPAKET", package.packet);
  }

  // A THIRDRIGHT request without IdNetPT goes to the other branch, where it has no client and
  // fails with ecRequestSaveData.
  const bool thirdRight = form == "THIRDRIGHT" && IsSet(RequestValue(request, "IdNetPT"));
  if (thirdRight) {
    response.Add("THIRDRIGHT", sources.ThirdRight(RequestInt(request, "IdNetPT")));
  } else {
    codes::TBRKBODM brokers(&dm);
    // The user's sections (USR, BRK); answers the user's own client record.
    auto addUser = [&](const std::string& name) {
      const UserFacts user = sources.User(name);
      response.Add("USR", user.packet);
      if (user.found) response.Add("BRK", brokers.GetBroker(user.sfBrk));
      return user.sfOsb;
    };

    // A profile form with no package client prints for the caller. The client is found by bank
    // number, and the OSB section is added empty when no client is found.
    if (sfOsb > 0 || IsSet(sfOsb2)) {
      if (sfOsb > 0) response.Add("OSB", sources.Client(sfOsb));
      if (IsSet(sfOsb2)) response.Add("OSB2", sources.Client(IntOf(sfOsb2)));
    } else if (!profileForm) {
      throw RadodError(ec::RequestSaveData);
    } else {
      usr = caller;
      addUser(usr);
      sfOsb = sources.ClientOfBankNumber(krtBnk);
      response.Add("OSB", sfOsb > 0 ? sources.Client(sfOsb) : std::string());
    }

    ContractFacts contract;
    if (idPog > 0) {
      contract = sources.Contract(idPog);
      response.Add("POG", contract.packet);
      // The settlement account is set only here, so RCNPOG and NETRCNPOO appear only for contract
      // forms whose contract was found.
      if (contractForm && !IsSet(settlement) && contract.found) settlement = contract.sfRcn;
      if (form == "PRISTOPNAIZJAVA") {
        contracts::TPOSBODM positions(&dm);
        response.Add("POS", positions.GetPosOfSecurity(idPog, sfVp, "S"));
      }
    }

    // For contract forms, an account that the package opened for a person (RCNPOO "D") is left out
    // of RCN. For an account order, contract forms need the order to exist with RCNPOO other than
    // "D". Other forms always get RCN.
    if (IsSet(sfRcn)) {
      if (!(contractForm && sources.AccountOpenedForPerson(idNetPaket, sfRcn)))
        response.Add("RCN", sources.CashAccount(sfRcn));
    } else if (IsSet(idNetRcn)) {
      const auto forPerson =
          contractForm ? sources.CashAccountOrderForPerson(idNetRcn) : std::nullopt;
      if (!contractForm || (forPerson && *forPerson != "D"))
        response.Add("RCN", sources.CashAccountOrder(idNetRcn));
    }

    if (sfVp > 0) {
      securities::TSFVPBODM securitiesModule(&dm);
      std::string security = securitiesModule.GetSfVp(sfVp);
      if (form == "NAKUPPRODAJA" && !security.empty()) {
        // The SFVPNST column ("D" or "N") is added only for buy or sell prints whose security
        // packet is not empty.
        const bool typeThree = securitiesModule.OnlyTypeThreeMarkets(sfVp, Clock::Today());
        security = datapacket::AddColumn("SFVPNST", {typeThree ? "D" : "N"}, security);
      }
      response.Add("SFVP", security);
    }

    if (!usr.empty()) {
      const int64_t sfOsbOrg = addUser(usr);
      if (sfOsbOrg > 0) response.Add("USROSB", sources.Client(sfOsbOrg));
    }

    // For these forms the package's lists override the contract's. A package replaces POOPOOB even
    // when its "P" list is empty, but replaces POOZAST only when its "Z" list has rows.
    if (OneOf(form, {"POGODBA", "PRISTOPNAIZJAVA", "NAKUPPRODAJA", "POGODBANEMAT", "PREVZEM"})) {
      std::string poo, poopoob, poozast;
      if (idPog > 0) {
        poo = sources.ContractPersons(contract, idPog);
        poopoob = sources.ContractPersonsOfKind(contract, idPog, "P");
        poozast = sources.ContractPersonsOfKind(contract, idPog, "Z");
      }
      if (idNetPaket > 0) {
        response.Add("NETPOO", sources.PackagePersonOrders(idNetPaket));
        poopoob = sources.PackagePersonsOfKind(idNetPaket, "P");
        const std::string packageZ = sources.PackagePersonsOfKind(idNetPaket, "Z");
        if (!packageZ.empty()) poozast = packageZ;
      }
      // POOSKB is always added for these forms, even when neither id is set and the section is
      // empty.
      response.Add("POOSKB", sources.Signatories(idNetPaket, idPog));
      if (!poopoob.empty()) response.Add("POOPOOB", poopoob);
      if (!poozast.empty()) response.Add("POOZAST", poozast);
      if (!poo.empty()) response.Add("POO", poo);
      if (IsSet(settlement)) {
        response.Add("RCNPOG", sources.CashAccount(settlement));
        response.Add("NETRCNPOO", sources.PersonCashAccountOrders(idNetPaket));
      }
    }
  }

  // The questionnaire sections are gathered before the print is logged, so that a failing
  // profile leaves no print entry behind.
  datapacket::MultiPartResponse profile;
  // PROFIL_IZJ_NEPOSRED gets no questionnaire sections. PROFIL gets them only when a client was
  // found.
  if (form == "PROFIL" && sfOsb > 0) {
    investor::TPROFILBODM profil(&dm);
    // When no client has the bank number, questionnaire 0 is used to read the answers.
    const auto client = profil.Clients().FindByKrtBnk(krtBnk);
    profile.Add("PROFIL_VPR", profil.GetProfilVpr());
    profile.Add("PROFIL_ODG", profil.GetProfilOdg(sfOsb, client ? client->idVprasalnik : 0));
    profile.Add("PROFIL_CALC", profil.GetProfilCalc(sfOsb));
    const std::string flags =
        datapacket::AppendRow({"OdgNaVsaVpr", "OdgNaObvVpr"}, {}, "", "",
                              {"OdgNaVsaVpr=" + profil.GetOdgNaVsaVpr(sfOsb),
                               "OdgNaObvVpr=" + profil.GetOdgNaObvVpr(sfOsb)});
    profile.Add("RESPONSE", flags);
  }

  if (orderForm) response.Add("NETNRC", orderSection);
  security::TACTBODM log(&dm);
  // The entry records the request packet itself under the printed action.
  log.LogRowEntry(request, security::act::kPrinted, "PRINT", "PRINT");

  const std::string row = "SfPogHramba=" + settings.sfPogHramba;
  // A PROFIL print ends with two RESPONSE parts: first the answer flags, then the custody kind.
  std::string text = response.Text() + profile.Text();
  return text + datapacket::WrapPacket("RESPONSE",
                                       datapacket::AppendRow({"SfPogHramba"}, {}, "", "", {row}));
}

}  // namespace radod::domain::print
