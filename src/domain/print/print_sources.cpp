// The print data's reads from the database: one row or one list per statement, values bound.
#include "domain/print/print_sources.h"

#include "common/clock.h"
#include "data/query/uni_query.h"
#include "domain/securities/derived_rows.h"
#include "security/users/usr_bodm.h"
#include "settings/iniset_bodm.h"

namespace radod::domain::print {
namespace {

using data::Value;
using Params = std::vector<std::pair<std::string, Value>>;

// The rows of the statement, kept open in the query for reading.
void OpenRows(data::query::TDMQuery& query, const std::string& sql, const Params& params) {
  // Binds every parameter by name and opens the query, so the caller can check IsEmpty and read
  // fields before closing it.
  query.SetSQL(sql);
  for (const auto& [name, value] : params) query.SetParam(name, value);
  query.Open();
}

// Unlike OpenRows, this only prepares the query. The export receives it unopened, with empty
// second and third arguments.
std::string Packet(data::pool::TDM& dm, const std::string& sql, const Params& params) {
  data::query::TDMQuery query(&dm.dbKiv(), "qPrint");
  query.SetSQL(sql);
  for (const auto& [name, value] : params) query.SetParam(name, value);
  return ExportWithDerived(query, {}, {});
}

}  // namespace

// The packet is taken from the same open row as the fields. The query is closed before returning,
// so the facts do not depend on it. No row leaves found false.
OrderFacts DatabasePrintSources::Order(int64_t idNetNrc) {
  data::query::TDMQuery query(&dm_.dbKiv(), "qNETNRC");
  OpenRows(query, "SELECT * FROM NETNRC WHERE IDNETNRC = :IDNETNRC", {{"IDNETNRC", idNetNrc}});
  OrderFacts order;
  if (!query.IsEmpty()) {
    order.found = true;
    order.idNetNrc = query.Get("IDNETNRC").AsInt();
    order.transakcija = query.Get("TRANSAKCIJA").AsString();
    order.idNetPaket = query.Get("IDNETPAKET").AsInt();
    order.sfRcn = query.Get("SFRCN");
    order.idNetRcn = query.Get("IDNETRCN");
    order.sfOsb2 = query.Get("SFOSB2");
    order.sfVp = query.Get("SFVP");
    order.packet = PacketOrEmpty(query);
  }
  query.Close();
  return order;
}

// Reads the package's fields and packet from one row, as Order does. IDPOG is read with AsInt.
PackageFacts DatabasePrintSources::Package(int64_t idNetPaket) {
  data::query::TDMQuery query(&dm_.dbKiv(), "qNETPAKET");
  OpenRows(query, "SELECT * FROM NETPAKET WHERE IDNETPAKET = :IDNETPAKET",
           {{"IDNETPAKET", idNetPaket}});
  PackageFacts package;
  if (!query.IsEmpty()) {
    package.found = true;
    package.sfOsb = query.Get("SFOSB").AsInt();
    package.idPog = query.Get("IDPOG").AsInt();
    package.sfOsbPoo = query.Get("SFOSBPOO").AsInt();
    package.usr = query.Get("USR").AsString();
    package.status = query.Get("STATUS").AsString();
    package.sfRcn = query.Get("SFRCN");
    package.idNetRcn = query.Get("IDNETRCN");
    package.packet = PacketOrEmpty(query);
  }
  query.Close();
  return package;
}

// TXTNSL decides on the address screen whether the contract's own address is used.
ContractFacts DatabasePrintSources::Contract(int64_t idPog) {
  data::query::TDMQuery query(&dm_.dbKiv(), "qPOG");
  OpenRows(query, "SELECT * FROM POG\nWHERE IDPOG = :IDPOG", {{"IDPOG", idPog}});
  ContractFacts contract;
  if (!query.IsEmpty()) {
    contract.found = true;
    contract.sfRcn = query.Get("SFRCN");
    contract.idPoo = query.Get("IDPOO").AsInt();
    contract.txtNsl = query.Get("TXTNSL").AsString();
    contract.packet = PacketOrEmpty(query);
  }
  query.Close();
  return contract;
}

// The user packet is read even for an unknown user. found, sfOsb and sfBrk come only from a
// matching USR row.
UserFacts DatabasePrintSources::User(const std::string& usr) {
  UserFacts user;
  security::TUSRBODM users(&dm_);
  user.packet = users.GetUserPacket(usr);
  data::db::Query q(dm_.dbKiv(), "SELECT SFOSB, SFBRK FROM USR WHERE USR = :USR");
  q.Set("USR", usr);
  q.Open();
  if (q.Next()) {
    user.found = true;
    user.sfOsb = q.Get(size_t{0}).AsInt();
    user.sfBrk = q.Get(size_t{1}).AsInt();
  }
  return user;
}

std::string DatabasePrintSources::Client(int64_t sfOsb) {
  return Packet(dm_, "SELECT * FROM OSB WHERE SFOSB = :SFOSB", {{"SFOSB", sfOsb}});
}

int64_t DatabasePrintSources::ClientOfBankNumber(const std::string& krtBnk) {
  // An empty bank number answers 0 without running a query.
  if (krtBnk.empty()) return 0;
  // Only clients with AKT "D" or with no AKT qualify. Several clients with the same number give
  // the lowest SFOSB.
  data::db::Query q(
      dm_.dbKiv(),
      "SELECT SFOSB FROM OSB WHERE KRTBNK = :KRTBNK AND (AKT = 'D' OR AKT IS NULL) ORDER BY SFOSB");
  q.Set("KRTBNK", krtBnk);
  q.Open();
  return q.Next() ? q.Get(size_t{0}).AsInt() : 0;
}

std::string DatabasePrintSources::CashAccount(const Value& sfRcn) {
  return Packet(dm_, "SELECT * FROM RCN WHERE SFRCN = :SFRCN", {{"SFRCN", sfRcn}});
}

std::string DatabasePrintSources::CashAccountOrder(const Value& idNetRcn) {
  return Packet(dm_, "SELECT * FROM NETRCN WHERE IDNETRCN = :IDNETRCN", {{"IDNETRCN", idNetRcn}});
}

std::optional<std::string> DatabasePrintSources::CashAccountOrderForPerson(const Value& idNetRcn) {
  data::db::Query q(dm_.dbKiv(), "SELECT RCNPOO FROM NETRCN WHERE IDNETRCN = :IDNETRCN");
  q.Set("IDNETRCN", idNetRcn);
  q.Open();
  // With no order row, the result is nullopt. An empty RCNPOO gives an empty string, which the
  // caller treats differently.
  if (!q.Next()) return std::nullopt;
  return q.Get(size_t{0}).AsString();
}

bool DatabasePrintSources::AccountOpenedForPerson(int64_t idNetPaket, const Value& sfRcn) {
  // Only the package's first order for that account, by lowest IDNETRCN, decides the answer.
  data::db::Query q(dm_.dbKiv(),
                    "SELECT RCNPOO FROM NETRCN WHERE IDNETPAKET = :IDNETPAKET AND SFRCN = :SFRCN "
                    "ORDER BY IDNETRCN");
  q.Set("IDNETPAKET", idNetPaket).Set("SFRCN", sfRcn);
  q.Open();
  return q.Next() && q.Get(size_t{0}).AsString() == "D";
}

std::string DatabasePrintSources::PersonCashAccountOrders(int64_t idNetPaket) {
  return Packet(
      dm_,
      "SELECT * FROM NETRCN\nWHERE IdNetPaket = :IDNETPAKET\nAND RcnPoo = 'D'\nORDER BY IdNetRcn",
      {{"IDNETPAKET", idNetPaket}});
}

std::string DatabasePrintSources::ContractPersons(const ContractFacts& contract, int64_t idPog) {
  settings::TINISETBODM settings(&dm_);
  const bool activeOnly = settings.DeaktivacijaZakZast_37567();
  std::string sql = "select * from Poo ";
  Params params;
  // A contract that names its principal IDPOO lists only that person row. Otherwise every row of
  // the contract is listed, with -1 excluded.
  if (contract.idPoo != 0) {
    sql += "where  IdPoo = :IdPoo";
    params.emplace_back("IdPoo", contract.idPoo);
  } else {
    sql += "where  IdPog = :IdPog AND IdPog <> -1";
    params.emplace_back("IdPog", idPog);
  }
  // With the setting on, only persons whose DanPgk is empty or later than today are kept.
  if (activeOnly) {
    sql += " and (DanPgk IS NULL OR DanPgk > :DANES)";
    params.emplace_back("DANES", Clock::Today());
  }
  return Packet(dm_, sql + " order by  IdPoo", params);
}

std::string DatabasePrintSources::ContractPersonsOfKind(const ContractFacts& contract,
                                                        int64_t idPog, const std::string& kind) {
  // ord sorts the principal first. When the contract names a principal, the filter below keeps
  // only that row, and only if its SFSPO matches. IDPOOPRINCIPAL is always bound because the CASE
  // uses it.
  std::string sql =
      "SELECT OSB.*, CASE WHEN POO.IDPOO = :IDPOOPRINCIPAL THEN 0 ELSE 99 END AS ord FROM POO JOIN "
      "OSB ON "
      "OSB.SFOSB = POO.SFOSB WHERE POO.IDPOG = :IDPOG AND POO.SFSPO = :SFSPO";
  if (contract.idPoo != 0) sql += " AND POO.IDPOO = :IDPOOPRINCIPAL";
  return Packet(dm_, sql + " ORDER BY ord, POO.IDPOO",
                {{"IDPOOPRINCIPAL", contract.idPoo}, {"IDPOG", idPog}, {"SFSPO", kind}});
}

std::string DatabasePrintSources::PackagePersonsOfKind(int64_t idNetPaket,
                                                       const std::string& kind) {
  // There is no IdPog filter, so entries already applied to the contract are listed too.
  // PackagePersonOrders, by contrast, lists only pending ones.
  return Packet(
      dm_,
      "Select  OSB.*  \nfrom NetPoo,  OSB   \nwhere  NetPoo.IdNetPaket = :IdNetPaket \nAND "
      "NetPoo.SFOSB=OSB.SFOSB    \nAND NetPoo.SFSPO=:SFSPO    \norder by NetPoo.IdNetPoo",
      {{"IdNetPaket", idNetPaket}, {"SFSPO", kind}});
}

std::string DatabasePrintSources::PackagePersonOrders(int64_t idNetPaket) {
  return Packet(dm_,
                "select * from NetPoo \nwhere  IdNetPaket = :IdNetPaket \nand  IdPog is null "
                "\norder by IdNetPoo",
                {{"IdNetPaket", idNetPaket}});
}

std::string DatabasePrintSources::Signatories(int64_t idNetPaket, int64_t idPog) {
  std::string sql;
  Params params{{"DATE", Clock::Today()}};
  // Pending package entries and contract persons still valid today are combined. UNION removes
  // identical rows and the newest IDPOO comes first. Example: a package id of 0 with contract 5
  // reads POO alone, and with neither id no query runs.
  if (idNetPaket > 0) {
    sql +=
        "SELECT IDPOO, IDPOG, SFOSB, NZV, SFSPO FROM NETPOO WHERE  IDNETPAKET = :IDNETPAKET AND "
        "IDPOG IS NULL "
        "AND (DANPGK IS NULL OR DANPGK > :DATE) ";
    params.emplace_back("IDNETPAKET", idNetPaket);
  }
  if (idPog > 0) {
    if (!sql.empty()) sql += "UNION ";
    sql +=
        "SELECT IDPOO, IDPOG, SFOSB, NZV, SFSPO FROM POO WHERE IDPOG = :IDPOG AND (DANPGK IS NULL "
        "OR DANPGK > "
        ":DATE) ";
    params.emplace_back("IDPOG", idPog);
  }
  if (sql.empty()) return {};
  return Packet(dm_, sql + "ORDER BY IDPOO DESC", params);
}

std::string DatabasePrintSources::ThirdRight(int64_t idNetPT) {
  return Packet(dm_, "SELECT * FROM NETPT WHERE IDNETPT = :IDNETPT", {{"IDNETPT", idNetPT}});
}

}  // namespace radod::domain::print
