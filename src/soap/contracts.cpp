// The operation tables of the three interfaces, in declaration order. Each operation is written
// as "Name(param type[&], ...): result"; "&" marks an in/out parameter, types are s, i, b.
#include "soap/contracts.h"

#include <stdexcept>

#include "common/text.h"

namespace radod::soap {
namespace {

// Any code other than s, i or b throws; since BuildContracts runs inside ServiceContracts' static
// initializer, the error shows at the first call of ServiceContracts.
SoapType ParseType(std::string_view code) {
  if (code == "s") return SoapType::String;
  if (code == "i") return SoapType::Int;
  if (code == "b") return SoapType::Boolean;
  throw std::logic_error("unknown contract type " + std::string(code));
}

// Parses one declaration line, e.g. "GetFundType(ASfVp i, AXMLDPRESPONSE s&)".
OperationContract ParseOperation(std::string_view decl) {
  // The result stays empty unless a ": type" follows the closing parenthesis, which makes the
  // operation a procedure.
  OperationContract op;
  // The name is the trimmed text before '('. For "Logout()" the text between the parentheses is
  // empty, so the loop below adds no parameters.
  const size_t open = decl.find('('), close = decl.find(')');
  op.name = std::string(Trim(decl.substr(0, open)));
  // This is the text strictly between the parentheses, for example "ASfVp i, AXMLDPRESPONSE s&".
  std::string_view params = decl.substr(open + 1, close - open - 1);
  while (!Trim(params).empty()) {
    const size_t comma = params.find(',');
    std::string_view item = Trim(params.substr(0, comma));
    // When there is no further comma, substr(0, npos) has already taken the whole rest, and
    // emptying params ends the loop.
    params = comma == std::string_view::npos ? std::string_view() : params.substr(comma + 1);
    // Each item is split at its first blank, so "ASfVp i" gives the name "ASfVp" and the type code
    // "i".
    const size_t blank = item.find(' ');
    std::string_view type = item.substr(blank + 1);
    // A trailing '&' makes the parameter InOut and is stripped before ParseType, so
    // "AXMLDPRESPONSE s&" becomes a String InOut parameter.
    const bool inOut = type.ends_with('&');
    if (inOut) type.remove_suffix(1);
    op.parameters.push_back({std::string(item.substr(0, blank)), ParseType(type),
                             inOut ? Direction::InOut : Direction::In});
  }
  // The colon is searched only after ')', so it cannot be taken from the parameter list;
  // "GetVersion(): s" yields a String result.
  const size_t colon = decl.find(':', close);
  if (colon != std::string_view::npos) op.result = ParseType(Trim(decl.substr(colon + 1)));
  return op;
}

InterfaceContract MakeInterface(std::string name, std::string module, std::string impl,
                                bool cookieHeader, std::initializer_list<std::string_view> ops) {
  // Operations keep the order of the list, and FindOperation returns the first one whose name
  // matches.
  InterfaceContract c{std::move(name), std::move(module), std::move(impl), cookieHeader, {}};
  for (std::string_view decl : ops) c.operations.push_back(ParseOperation(decl));
  return c;
}

std::vector<InterfaceContract> BuildContracts() {
  std::vector<InterfaceContract> all;
  // This is the only interface that declares the cookie header, and its Login takes ASID in
  // addition. Parameter names differ in case between operations (AXMLDPRequest, AXMLDPREQUEST),
  // and lookups are case-sensitive, so each spelling must stay as clients send it.
  all.push_back(MakeInterface(
      "IKIVPoslovalnica", "UKIVPoslovalnicaIntf", "VODARozivadudude", true,
      {
          "Login(AUsername s, APassword s, ASID s): s",
          "Logout()",
          "ChangePassword(ANewPassword s, AConfirmPassword s)",
          "GetOrders(AXMLDPRequest s, AXMLMPDPResponse s&): s",
          "GetOrderAccount(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&): s",
          "GetClients(AKrtBnk s, AIme s, ANzv s, APriimek s, AMTS s, ADVS s, APage s, APages s&): s",
          "GetStocks(AKrt s, ANzv s, AIzdNzv s, ANetPaket s, ATransaction s, AFindWhat s): s",
          "GetAccounts(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&): s",
          "GetOrderTransactions(AXMLDPRequest s, AXMLMPDPResponse s&): s",
          "ChangeOrderStatus(AStatus s, AXMLDPREQUEST s)",
          "DeleteOrder(AIdNetPaket s)",
          "GetOrderPoo(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&): s",
          "DeleteOrderPoo(AIdNetPoo s)",
          "GetOrderRcn(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&): s",
          "SaveOrderRcn(AXMLDPREQUEST s): s",
          "DeleteOrderRcn(AIdNetRcn s)",
          "GetOsbSif(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&): s",
          "SaveOsbSif(AXMLDPREQUEST s)",
          "GetOrderAddress(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&): s",
          "GetRevision(AIdNetPaket s, AXMLMPDPRESPONSE s&): s",
          "GetDepositorySaldo(AIdNetPaket s, AIdPog s, ADan s, AXMLMPDPRESPONSE s&): s",
          "GetTransaction(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&): s",
          "SaveTransaction(AXMLDPREQUEST s): s",
          "DeleteTransaction(AIdNetNrc s, OnlyByStat_0 b)",
          "StornoTransaction(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&)",
          "GetTransactionRealization(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&): s",
          "GetPrintdata(AXMLDPREQUEST s): s",
          "GetOsbDetail(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&)",
          "SaveOsbDetail(AXMLDPREQUEST s)",
          "SavePogDetail(AXMLDPREQUEST s)",
          "GetProfil(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&)",
          "GetProfilCalc(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&)",
          "GetProfilCalc2Splosno(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&)",
          "GetProfilCalc2UstrezneSkupine(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&)",
          "SaveProfil(AKrtBnk s, AXMLVpras s)",
          "GetUstreznost(ASfOsb i, ASfVp i): b",
          "GetObvestilo(ASif s): s",
          "GetSQL(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&)",
          "GetThirdRight(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&): s",
          "GetAmundi(ASfVp i): b",
          "GetNoviObrasci(): b",
          "GetFundType(ASfVp i, AXMLDPRESPONSE s&)",
          "GetVprasalnikOpozorilo(): b",
          "GetExAnte(AXMLDPRequest s, AXMLMPDPResponse s&)",
          "GetVersion(): s",
      }));
  // This interface does not declare the cookie header, and its Login takes only a user name and a
  // password.
  all.push_back(MakeInterface(
      "IKIVCentrala", "UKIVCentralaIntf", "TKIVCentrala", false,
      {
          "Login(AUsername s, APassword s): s",
          "Logout()",
          "ChangePassword(ANewPassword s, AConfirmPassword s)",
          "GetOrders(AXMLDPRequest s, AXMLMPDPResponse s&): s",
          "GetOrderAccount(AXMLDPRequest s, AXMLMPDPResponse s&): s",
          "GetOrderTransactions(AXMLDPRequest s, AXMLMPDPResponse s&): s",
          "ChangeOrderStatus(AStatus s, AXMLDPREQUEST s)",
          "GetOrderRevision(AIdNetPaket s, AXMLMPDPRESPONSE s&): s",
          "GetOrderPoo(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&): s",
          "GetTransaction(AXMLDPRequest s, AXMLMPDPResponse s&): s",
          "ChangeTransactionStatus(AStatus s, AXMLDPREQUEST s)",
          "GetTransactionRealization(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&): s",
          "GetDepository(AXMLDPREQUEST s, AXMLMPDPResponse s&): s",
          "GetPrintdata(AXMLDPREQUEST s): s",
          "GetOsbSif(AXMLDPREQUEST s, AXMLMPDPRESPONSE s&): s",
          "SaveOsbSif(AXMLDPREQUEST s)",
          "UnlockOrder(AIdNetPaket s)",
          "GetThirdRight(AXMLDPRequest s, AXMLMPDPResponse s&)",
      }));
  // An interface with a single function, PrepareResponse, that takes one string and returns one
  // string.
  all.push_back(MakeInterface("IVAREduzur", "UVAREduzurIntf", "TVAREduzur", false,
                              {"PrepareResponse(ARequest s): s"}));
  return all;
}

}  // namespace

// A linear scan with exact, case-sensitive comparison; it returns nullptr when nothing matches.
const ParameterContract* OperationContract::FindParameter(std::string_view paramName) const {
  for (const auto& p : parameters)
    if (p.name == paramName) return &p;
  return nullptr;
}

// Like FindParameter: the first exact match, or nullptr.
const OperationContract* InterfaceContract::FindOperation(std::string_view opName) const {
  for (const auto& op : operations)
    if (op.name == opName) return &op;
  return nullptr;
}

const std::vector<InterfaceContract>& ServiceContracts() {
  // A function-local static is built on the first call, with initialisation that is thread-safe in
  // C++11. The pointers handed out by the Find functions therefore stay valid for the life of the
  // process.
  static const std::vector<InterfaceContract> contracts = BuildContracts();
  return contracts;
}

const InterfaceContract* FindInterfaceByNamespace(std::string_view ns) {
  // The namespace is rebuilt for each comparison, for example "urn:UKIVCentralaIntf-IKIVCentrala".
  for (const auto& c : ServiceContracts())
    if (c.Namespace() == ns) return &c;
  return nullptr;
}

const InterfaceContract* FindInterfaceByName(std::string_view name) {
  for (const auto& c : ServiceContracts())
    if (c.name == name) return &c;
  return nullptr;
}

// Int and Boolean get their own names; String and any other value fall through to xsd:string.
std::string_view XsdTypeName(SoapType type) {
  switch (type) {
    case SoapType::Int: return "xsd:int";
    case SoapType::Boolean: return "xsd:boolean";
    case SoapType::String: break;
  }
  return "xsd:string";
}

}  // namespace radod::soap
