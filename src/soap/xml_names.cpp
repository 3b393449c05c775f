// Namespace resolution by walking the xmlns declarations of a node and its ancestors.
#include "soap/xml_names.h"

#include <string>

namespace radod::soap {

// Returns the text after the first colon, for example "soap:Body" gives "Body". A name without a
// colon is returned whole.
std::string_view LocalName(std::string_view qualifiedName) {
  const size_t colon = qualifiedName.find(':');
  return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

// Returns an empty view when there is no colon, which ResolvePrefix then reads as the default
// namespace.
std::string_view Prefix(std::string_view qualifiedName) {
  const size_t colon = qualifiedName.find(':');
  return colon == std::string_view::npos ? std::string_view() : qualifiedName.substr(0, colon);
}

// Checks the node and then each element ancestor for the matching xmlns attribute, so the nearest
// declaration wins. The loop stops at the document node. The result is a view of the attribute's
// text held by the document, and it is empty when no declaration is found.
std::string_view ResolvePrefix(pugi::xml_node node, std::string_view prefix) {
  std::string attrName = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
  for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
    if (pugi::xml_attribute a = n.attribute(attrName.c_str())) return a.value();
  }
  return {};
}

std::string_view NamespaceOf(pugi::xml_node node) { return ResolvePrefix(node, Prefix(node.name())); }

// Skips non-element children and ignores prefixes, returning the first match in document order.
pugi::xml_node ChildByLocalName(pugi::xml_node parent, std::string_view localName) {
  for (pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element && LocalName(child.name()) == localName) return child;
  return {};
}

pugi::xml_attribute AttributeByLocalName(pugi::xml_node node, std::string_view localName) {
  for (pugi::xml_attribute a : node.attributes())
    if (LocalName(a.name()) == localName) return a;
  return {};
}

}  // namespace radod::soap
