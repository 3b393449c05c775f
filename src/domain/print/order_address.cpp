// The delivery-address screen and the removal of an account-opening order that a real
// contract has made unnecessary, in one transaction with the package's summary.
#include "domain/print/order_address.h"

#include <charconv>
#include <map>

#include "common/errors.h"
#include "common/text.h"
#include "data/db/transaction_scope.h"
#include "data/query/filter_table.h"
#include "security/actionlog/action_log_hooks.h"

namespace radod::domain::print {
namespace {

// The transaction-group name of each transaction code.
const std::map<std::string, std::string>& GroupNames() {
  static const std::map<std::string, std::string> names = {{"O", "Otvoritev trg. računa"},
                                                           {"N", "Nakup VP"},
                                                           {"P", "Prodaja VP"},
                                                           {"+", "Prenos VP"},
                                                           {"b", "Prenos VP"},
                                                           {"-", "Prenos VP"},
                                                           {"p", "Prenos VP"},
                                                           {"o", "Prenos VP"},
                                                           {"y", "Zastava VP"},
                                                           {"Y", "Zastava VP"},
                                                           {"T", "Prevzem VP"},
                                                           {"S", "Nakup TS"},
                                                           {"s", "Prodaja TS"},
                                                           {"I", "Pristopna izjava"},
                                                           {"X", "Prestop med skladi"},
                                                           {"Q", "Preklic naročila"},
                                                           {"C", "Sprememba naročila"},
                                                           {"R", "Sprememba denarnega računa"}};
  return names;
}

// The request's text as an integer; none when it is empty or not an integer.
std::optional<int64_t> IntegerField(const data::DataSet& request, std::string_view name) {
  if (request.IsEmpty() || request.FindField(name) < 0 || request.Get(name).IsNull())
    return std::nullopt;
  const std::string text(Trim(request.Get(name).AsString()));
  int64_t value = 0;
  const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// The column's width in characters: the summary is cut to it.
constexpr size_t kOpisWidth = 250;

std::string CutToCharacters(const std::string& text, size_t characters) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == characters) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}

}  // namespace

// Runs one query ordered by IDNETNRC, so the first row read is the lowest order id of that
// transaction in the package; an empty result gives 0, which callers treat as no order.
int64_t DatabasePackageOrders::LocateOrderOfType(int64_t idNetPaket,
                                                 const std::string& transakcija) {
  data::db::Query q(
      dm_.dbKiv(),
      "SELECT IDNETNRC FROM NETNRC WHERE IDNETPAKET = :IDNETPAKET AND TRANSAKCIJA = :TRANSAKCIJA "
      "ORDER BY IDNETNRC");
  q.Set("IDNETPAKET", idNetPaket).Set("TRANSAKCIJA", transakcija);
  q.Open();
  return q.Next() ? q.Get(size_t{0}).AsInt() : 0;
}

std::string DatabasePackageOrders::GetOrder(int64_t idNetNrc) {
  return DatabasePrintSources(dm_).Order(idNetNrc).packet;
}

// The table is opened through a filter that has the action log attached, so the delete is recorded
// in the log. A key that is no longer present deletes nothing, but the summary is still
// recomputed.
void DatabasePackageOrders::DeleteOrderAndRefresh(int64_t idNetPaket, int64_t idNetNrc) {
  security::TACTBODM log(&dm_);
  data::query::TFilter table(&dm_.dbKiv(), "tNETNRC");
  table.SetTableName("NETNRC");
  security::AttachActionLog(table, log);
  table.Open();
  if (table.FindKeyRange({data::Value(idNetNrc)})) table.Delete();
  table.Close();
  // Recomputing after the delete means the removed order no longer counts in SumNrc or appears in
  // Opis.
  RefreshPackageSummary(dm_, idNetPaket);
}

// Makes one pass over the package's orders in the counted statuses. Rows are ordered by entry time
// and then by id, so Opis lists the groups in the order the orders were entered.
void RefreshPackageSummary(data::pool::TDM& dm, int64_t idNetPaket) {
  data::db::Query orders(
      dm.dbKiv(),
      "SELECT TRANSAKCIJA, STATUS, SFSNR FROM NETNRC WHERE IDNETPAKET = :IDNETPAKET AND STATUS IN "
      "('V','Z','P','B','D','S','N','R') ORDER BY IDNETPAKET, VNESENO, IDNETNRC");
  orders.Set("IDNETPAKET", idNetPaket);
  orders.Open();
  int64_t sumNrc = 0, sumRefNrc = 0;
  std::string opis;
  while (orders.Next()) {
    const std::string transakcija = orders.Get(size_t{0}).AsString();
    const std::string status = orders.Get(size_t{1}).AsString();
    ++sumNrc;
    // A code that is missing from the map adds an empty name that is still followed by a comma.
    // Codes that share a group, such as "+" and "-", repeat that group's name.
    const auto group = GroupNames().find(transakcija);
    opis += (group != GroupNames().end() ? group->second : std::string()) + ",";
    // An order counts as refused when its status is "Z", or when its status is "S" and it is
    // either a "Q" order or has SFSNR "O". Example: (N,V), (Q,S) and (P,Z) give SumNrc 3 and
    // SumRefNrc 2.
    if (status == "Z" ||
        (status == "S" && (transakcija == "Q" || orders.Get(size_t{2}).AsString() == "O")))
      ++sumRefNrc;
  }
  // Drops the trailing comma. A package with no counted orders keeps an empty text, which is
  // written as null rather than as an empty string.
  if (!opis.empty()) opis.pop_back();
  const int64_t changed = dm.dbKiv().Execute(
      "UPDATE NETPAKET SET OPIS = :OPIS, SUMNRC = :SUMNRC, SUMREFNRC = :SUMREFNRC WHERE IDNETPAKET "
      "= :IDNETPAKET",
      {{"OPIS", opis.empty() ? data::Value() : data::Value(CutToCharacters(opis, kOpisWidth))},
       {"SUMNRC", sumNrc},
       {"SUMREFNRC", sumRefNrc},
       {"IDNETPAKET", idNetPaket}});
  // When no row is updated, the package does not exist, and this is reported as ecInternalError.
  if (changed == 0) throw RadodError(ec::InternalError);
}

std::string PackageScreenMode(const PackageFacts& package, const std::string& caller) {
  // The status test is evaluated before the creator test. A package with status "V" that belongs
  // to another user is therefore shown as "BROWSE".
  return (package.status == "0" || package.status == "V") && package.usr == caller ? "EDIT"
                                                                                   : "BROWSE";
}

std::string GetOrderAddress(data::pool::TDM& dm, PrintSources& sources, PackageOrders& orders,
                            const data::DataSet& request, const std::string& caller,
                            datapacket::MultiPartResponse& response) {
  const std::optional<int64_t> idPog = IntegerField(request, "IdPog");
  if (idPog) {
    const ContractFacts contract = sources.Contract(*idPog);
    // A contract that has TXTNSL answers with the POG section alone. The package is never read on
    // this path, so a missing package does not fail here.
    if (contract.found && !contract.txtNsl.empty()) {
      response.Add("POG", contract.packet);
      return "EDIT";
    }
  }
  // A missing or non-numeric IdNetPaket looks up package 0.
  const int64_t idNetPaket = IntegerField(request, "IdNetPaket").value_or(0);
  const PackageFacts package = sources.Package(idNetPaket);
  if (!package.found) throw RadodError(ec::InternalError);
  response.Add("NETPAKET", package.packet);
  const std::string mode = PackageScreenMode(package, caller);

  int64_t opening = orders.LocateOrderOfType(idNetPaket, "O");
  // Only a real contract makes the account opening unnecessary: no contract id (or -1, the
  // contract still to be opened) keeps it.
  if (mode == "EDIT" && opening != 0 && idPog && *idPog > 0) {
    data::db::Connection& connection = dm.dbKiv();
    // The own scope commits only what this step changes. By the header's contract it joins an
    // already open transaction instead.
    data::db::TransactionScope own(connection);
    orders.DeleteOrderAndRefresh(idNetPaket, opening);
    own.Commit();
    // The search is repeated because another "O" order may remain in the package. If one does, it
    // is the one shown.
    opening = orders.LocateOrderOfType(idNetPaket, "O");
  }
  if (opening != 0) response.Add("NETNRC", orders.GetOrder(opening));
  return mode;
}

}  // namespace radod::domain::print
