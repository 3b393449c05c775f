// Reading and writing the packets of SOAP calls in end-to-end tests: a one-row request of text
// fields, the named parts of a multi-part response, their names in order and one field.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace radod::test {

// A one-row request packet of string fields.
std::string Packet(const std::vector<std::pair<std::string, std::string>>& values);
// The packet of a named part of a multi-part response; "<missing>" when there is none.
std::string Part(const std::string& response, const std::string& name);
// The names of the parts in their order.
std::vector<std::string> SectionNames(const std::string& response);
// The field of the packet's first row as text; "<none>" without row or field.
std::string FieldOf(const std::string& packet, const std::string& field);

}  // namespace radod::test
