// Request and response packets of end-to-end tests: a one-row request of text fields, the
// names and packets of a multi-part response, their row counts and one field.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace radod::test {

// A one-row request packet of string fields.
std::string Packet(const std::vector<std::pair<std::string, std::string>>& values);
// The names of the parts of a multi-part response, in order.
std::vector<std::string> SectionNames(const std::string& response);
// The packet of a named part; "<missing>" when there is none.
std::string Part(const std::string& response, const std::string& name);
// The number of rows of a packet (0 when it does not load).
size_t RowCount(const std::string& packet);
// The field of the first row as text; "<none>" without row or field.
std::string FieldOf(const std::string& packet, const std::string& field);

}  // namespace radod::test
