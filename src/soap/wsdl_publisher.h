// Publishes the WSDL document of each interface (RPC style, SOAP encoding) and the HTML
// listing of the published port types.
#pragma once

#include <string>
#include <string_view>

#include "soap/contracts.h"

namespace radod::soap {

// The WSDL of one interface; its service address is baseUrl + "soap/" + interface name.
// baseUrl ends with "/" (for example "http://host:8080/").
std::string WriteWsdl(const InterfaceContract& iface, std::string_view baseUrl);

// The HTML page listing the port types with links to their WSDL.
std::string WriteServiceListing(std::string_view baseUrl);

}  // namespace radod::soap
