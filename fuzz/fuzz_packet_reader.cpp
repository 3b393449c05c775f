// libFuzzer target: arbitrary bytes into the data-packet reader; whatever loads must write
// out as a packet that loads again with the same shape.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/errors.h"
#include "datapacket/packet_reader.h"
#include "datapacket/packet_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace radod;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  data::DataSet dataSet;
  try {
    if (!datapacket::LoadPacket(text, dataSet)) return 0;
  } catch (const RadodError&) {
    return 0;  // refused as hostile
  }
  const std::string written = datapacket::WritePacket(dataSet, {.changeLog = true});
  data::DataSet again;
  if (!datapacket::LoadPacket(written, again, {.maxBytes = written.size() + 1}) ||
      again.FieldCount() != dataSet.FieldCount() || again.RecordCount() != dataSet.RecordCount() ||
      again.DeletedRows().size() != dataSet.DeletedRows().size())
    std::abort();
  return 0;
}
