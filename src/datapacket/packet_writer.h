// Writes a data set as an XML data packet: the declaration, METADATA with one FIELD per field
// and PARAMS, then ROWDATA with one ROW per row whose attributes are the non-null values.
#pragma once

#include <cstdint>
#include <string>

#include "data/dataset/data_set.h"

namespace radod::datapacket {

struct PacketWriteOptions {
  // Start at the data set's current row instead of the first.
  bool fromCurrentRow = false;
  // How many rows to write; -1 writes all.
  int64_t recordCount = -1;
  // Write a change packet: every changed row carries RowState (a modified row is preceded by
  // its original values with RowState 1), and the deleted rows follow with RowState 2.
  bool changeLog = false;
};

std::string WritePacket(const data::DataSet& dataSet, const PacketWriteOptions& options = {});

}  // namespace radod::datapacket
