// Reading request packets: single values by field name, and copying request fields into the
// current row of a table under the field-copy rule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/dataset/data_set.h"

namespace radod::datapacket {

// The field's value in the current row as text; the default when the packet is closed or has
// no row. A non-empty value is formatted with the number mask when the mask contains "#".
// A field that the packet lacks raises ecFieldNotFound.
std::string GetPacketValue(const data::DataSet& packet, std::string_view fieldName,
                           std::string_view defaultValue, std::string_view numberMask = {});

// The field-copy rule: for each listed name that is a field of both, the table's field in
// its edit buffer becomes null when the packet value is null or its text is empty, and takes
// the packet value otherwise (numbers that arrive as text are read in the server's number
// format). Fields the packet lacks keep their values.
void CopyPacketFields(data::DataSet& table, const data::DataSet& packet,
                      const std::vector<std::string>& fieldNames);
// The same for every field of the packet whose name is not excluded (names without regard to
// case).
void CopyAllPacketFields(data::DataSet& table, const data::DataSet& packet,
                         const std::vector<std::string>& excludedNames);

}  // namespace radod::datapacket
