// Namespace-aware names on top of pugixml, which keeps prefixes as written: local names and
// the namespace a prefix stands for at a node.
#pragma once

#include <pugixml.hpp>
#include <string_view>

namespace radod::soap {

std::string_view LocalName(std::string_view qualifiedName);
std::string_view Prefix(std::string_view qualifiedName);
// The namespace URI bound to the node's own prefix (or the default namespace).
std::string_view NamespaceOf(pugi::xml_node node);
// The namespace URI bound to a prefix as seen from the node.
std::string_view ResolvePrefix(pugi::xml_node node, std::string_view prefix);
// First child element with the given local name (any prefix).
pugi::xml_node ChildByLocalName(pugi::xml_node parent, std::string_view localName);
// First attribute with the given local name (any prefix).
pugi::xml_attribute AttributeByLocalName(pugi::xml_node node, std::string_view localName);

}  // namespace radod::soap
