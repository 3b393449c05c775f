// Loads an XML data packet (as a rule a request packet) into an in-memory data set: its fields
// from METADATA, its rows from ROWDATA, RowState of change packets into the row states.
#pragma once

#include <cstddef>
#include <string_view>

#include "data/dataset/data_set.h"

namespace radod::datapacket {

// Bounds on what one packet may cost; a packet beyond them is refused as hostile.
struct PacketLimits {
  size_t maxBytes = 8 * 1024 * 1024;
  int maxDepth = 16;            // element nesting
  size_t maxCells = 4'000'000;  // rows × fields
};

// Replaces the data set's fields and rows with the packet's and opens it on the first row.
// Text is UTF-8 (a leading byte-order mark is skipped); bytes are taken as they are.
// Returns false, leaving the data set closed and without fields, when the text is empty or is
// not a loadable packet (not XML, not a DATAPACKET, an unknown field type, a value that does
// not fit its field, an attribute that names no field). Raises ecInternalError, with the data
// set closed, for a hostile text: larger than the limit, with a document type declaration or
// an entity other than the five of XML, nested deeper or holding more cells than allowed.
bool LoadPacket(std::string_view text, data::DataSet& dataSet, const PacketLimits& limits = {});

}  // namespace radod::datapacket
