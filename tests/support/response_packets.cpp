// Request and response packets of end-to-end tests.
#include "support/response_packets.h"

#include "datapacket/packet_builder.h"
#include "datapacket/packet_reader.h"

namespace radod::test {

// Each pair becomes both a field name and a "name=value" line: {"A","1"} gives field A and line
// A=1. The empty arguments to AppendRow are passed as they stand.
std::string Packet(const std::vector<std::pair<std::string, std::string>>& values) {
  datapacket::StringList names, lines;
  for (const auto& [name, value] : values) {
    names.push_back(name);
    lines.push_back(name + "=" + value);
  }
  return datapacket::AppendRow(names, {}, "", "", lines);
}

std::vector<std::string> SectionNames(const std::string& response) {
  std::vector<std::string> names;
  const std::string begin = "<BEGIN DATAPACKET=\"";
  // Each search restarts one character past the last match, so every section header is found, in
  // order of appearance.
  for (size_t at = response.find(begin); at != std::string::npos;
       at = response.find(begin, at + 1)) {
    const size_t start = at + begin.size();
    // The name runs from just after the opening quote to the next quote.
    names.push_back(response.substr(start, response.find('"', start) - start));
  }
  return names;
}

std::string Part(const std::string& response, const std::string& name) {
  const std::string begin = "<BEGIN DATAPACKET=\"" + name + "\"/>",
                    end = "<END DATAPACKET=\"" + name + "\"/>";
  const size_t from = response.find(begin);
  if (from == std::string::npos) return "<missing>";
  const size_t start = from + begin.size();
  // If the end marker is absent, find gives npos, and substr then takes the rest of the response.
  return response.substr(start, response.find(end, start) - start);
}

size_t RowCount(const std::string& packet) {
  data::DataSet rows;
  // A packet that fails to load counts as zero rows, the same result as a packet with no rows.
  return datapacket::LoadPacket(packet, rows) ? rows.RecordCount() : 0;
}

std::string FieldOf(const std::string& packet, const std::string& field) {
  data::DataSet rows;
  if (!datapacket::LoadPacket(packet, rows) || rows.IsEmpty() || rows.FindField(field) < 0)
    return "<none>";
  const data::Value v = rows.Get(field);
  return v.IsNull() ? "" : v.AsString();
}

}  // namespace radod::test
