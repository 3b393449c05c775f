// The fixed code lists of packages and orders.
#include "domain/orders/order_codes.h"

#include <cctype>

namespace radod::domain::orders {
namespace {

// Pairs a one-character code with its display name.
struct Code {
  const char* code;
  const char* name;
};

// The list order matches "0VPOZ" in PackageStatusRank.
constexpr Code kPackageStatuses[] = {
    {"0", "Nov"}, {"V", "Vneseno"}, {"P", "Poslano"}, {"O", "V obdelavi"}, {"Z", "Obdelano"}};

constexpr Code kOrderStatuses[] = {{"0", "Nov"},
                                   {"V", "Vneseno"},
                                   {"Z", "Zavrnjeno"},
                                   {"P", "Potrjeno"},
                                   {"B", "Prevzeto od brokerja"},
                                   {"D", "Delno realizirano"},
                                   {"S", "Stornirano"},
                                   {"N", "Zapadlo"},
                                   {"R", "Realizirano"},
                                   {"C", "Spremenjeno"}};

// Ties a transaction code to its group, whose name is looked up in kGroups.
struct Transaction {
  const char* code;
  const char* group;
  const char* name;
};

constexpr Transaction kTransactions[] = {{"O", "O", "Otvoritev trg. računa"},
                                         {"N", "N", "Nakup VP"},
                                         {"P", "P", "Prodaja VP"},
                                         {"+", "B", "Prenos iz registrskega na trgovalni račun"},
                                         {"b", "B", "Prenos znotraj banke na komitenta"},
                                         {"-", "B", "Prenos na drugo BPH"},
                                         {"p", "B", "Sprejem FI"},
                                         {"o", "B", "Opustitev VP"},
                                         {"y", "Y", "Vpis zastave"},
                                         {"Y", "Y", "Izbris zastave"},
                                         {"T", "T", "Prevzem"},
                                         {"S", "S", "Nakup TS"},
                                         {"s", "s", "Prodaja TS"},
                                         {"I", "I", "Pristopna izjava"},
                                         {"X", "X", "Prestop med skladi"},
                                         {"Q", "Q", "Preklic naročila"},
                                         {"C", "C", "Sprememba naročila"},
                                         {"R", "R", "Sprememba denarnega računa"}};

constexpr Code kGroups[] = {{"O", "Otvoritev trg. računa"},
                            {"N", "Nakup VP"},
                            {"P", "Prodaja VP"},
                            {"B", "Prenos VP"},
                            {"Y", "Zastava VP"},
                            {"T", "Prevzem VP"},
                            {"S", "Nakup TS"},
                            {"s", "Prodaja TS"},
                            {"I", "Pristopna izjava"},
                            {"X", "Prestop med skladi"},
                            {"Q", "Preklic naročila"},
                            {"C", "Sprememba naročila"},
                            {"3", "Pravice tretjih"},
                            {"R", "Sprememba denarnega računa"}};

// Linear search by exact code, answering nullptr when the code is absent.
template <size_t N>
const char* Find(const Code (&list)[N], std::string_view code) {
  for (const Code& c : list)
    if (code == c.code) return c.name;
  return nullptr;
}

}  // namespace

// An unknown code is answered as itself, and so is an unknown code in OrderStatusName.
std::string PackageStatusName(std::string_view code) {
  const char* name = Find(kPackageStatuses, code);
  return name ? name : std::string(code);
}

std::string OrderStatusName(std::string_view code) {
  const char* name = Find(kOrderStatuses, code);
  return name ? name : std::string(code);
}

// Unlike the status names, an unknown transaction answers an empty string.
std::string TransactionName(std::string_view code) {
  for (const Transaction& t : kTransactions)
    if (code == t.code) return t.name;
  return {};
}

// Every group used in kTransactions has an entry in kGroups, which keeps Find from answering null
// here.
std::string TransactionGroupName(std::string_view code) {
  for (const Transaction& t : kTransactions)
    if (code == t.code) return Find(kGroups, t.group);
  return {};
}

// The rank is the 1-based position in "0VPOZ": "P" gives 3. Empty, longer or unknown codes rank 1,
// the same as "0".
int PackageStatusRank(std::string_view status) {
  constexpr std::string_view kOrder = "0VPOZ";
  if (status.size() != 1) return 1;
  const size_t pos = kOrder.find(status[0]);
  return pos == std::string_view::npos ? 1 : static_cast<int>(pos) + 1;
}

// Accepts single-character quoted codes separated by commas, with blanks anywhere between them.
// "'V', 'P'" gives {"V","P"}. "'VP'", "''", "'V'," or a missing comma give nothing.
std::optional<std::vector<std::string>> ParseStatusList(std::string_view text) {
  std::vector<std::string> codes;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  skipBlanks();
  // Empty or all-blank text gives an empty list, not a failure.
  if (i == text.size()) return codes;
  while (true) {
    skipBlanks();
    // Each element must be exactly quote, one character, quote, and that character may not be the
    // quote itself.
    if (i + 3 > text.size() || text[i] != '\'' || text[i + 2] != '\'' || text[i + 1] == '\'')
      return std::nullopt;
    codes.emplace_back(1, text[i + 1]);
    i += 3;
    skipBlanks();
    if (i == text.size()) return codes;
    if (text[i] != ',') return std::nullopt;
    ++i;
  }
}

}  // namespace radod::domain::orders
