// The three SOAP interfaces as clients see them on the wire: operation names, parameter names,
// directions and types, namespaces and SOAPAction values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace radod::soap {

enum class SoapType { String, Int, Boolean };
enum class Direction { In, InOut };

struct ParameterContract {
  std::string name;
  SoapType type;
  Direction direction;
};

struct OperationContract {
  std::string name;
  std::vector<ParameterContract> parameters;
  std::optional<SoapType> result;  // empty for procedures

  const ParameterContract* FindParameter(std::string_view name) const;  // case-sensitive
};

struct InterfaceContract {
  std::string name;            // IKIVPoslovalnica
  std::string moduleName;      // UKIVPoslovalnicaIntf
  std::string implementation;  // class that implements it
  bool declaresCookieHeader;   // its WSDL lists the session header
  std::vector<OperationContract> operations;

  std::string Namespace() const { return "urn:" + moduleName + "-" + name; }
  std::string SoapAction(std::string_view operation) const {
    return Namespace() + "#" + std::string(operation);
  }
  const OperationContract* FindOperation(std::string_view name) const;  // case-sensitive
};

inline constexpr std::string_view kCookieHeaderNamespace = "urn:UCookieSOAPHeader";
inline constexpr std::string_view kCookieHeaderName = "TCookieSOAPHeader";

// All registered interfaces, in registration order. Built once, read-only afterwards.
const std::vector<InterfaceContract>& ServiceContracts();
const InterfaceContract* FindInterfaceByNamespace(std::string_view ns);
const InterfaceContract* FindInterfaceByName(std::string_view name);

std::string_view XsdTypeName(SoapType type);  // "xsd:string", "xsd:int", "xsd:boolean"

}  // namespace radod::soap
