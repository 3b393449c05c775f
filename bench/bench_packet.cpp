// Writing a data set of 10,000 rows × 20 mixed columns as a data packet and reading it back,
// against pugixml parsing and serialising the same document with no data-set work.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "datapacket/packet_reader.h"
#include "datapacket/packet_writer.h"

namespace {

using namespace radod;
using data::FieldType;
using data::Value;

// Builds one in-memory data set of mixed column types and serialises it once to get the packet
// size and the baseline input. It then times two loops, taking the median of nine runs for each.
// The first loop writes the data set as a packet and loads it into a fresh data set. The second
// loop makes pugixml parse the fixed packet and save it raw into a string. Both loops add to one
// checksum so their work has a visible result. The printed ratio divides the baseline median by
// the data-set median, so a value above one means the data-set path moves more rows per second.
constexpr int kRows = 10000;
// An odd count gives a true middle element: with nine sorted times the median is index 4.
constexpr int kRepetitions = 9;

// The 20 columns cycle twice through the ten kinds, so Field0 and Field10 are Int32 and Field1,
// Field8, Field11 and Field18 are String. String columns get 40 as their size and all others 18.
// The fourth value is 2 only for Fixed columns and 0 otherwise.
data::DataSet MakeDataSet() {
  const FieldType kinds[] = {FieldType::Int32, FieldType::String,   FieldType::Float,
                             FieldType::Date,  FieldType::DateTime, FieldType::Boolean,
                             FieldType::Int64, FieldType::Currency, FieldType::String,
                             FieldType::Fixed};
  std::vector<data::FieldDef> fields;
  for (int i = 0; i < 20; ++i) {
    const FieldType kind = kinds[i % 10];
    fields.push_back({"Field" + std::to_string(i), kind, kind == FieldType::String ? 40 : 18,
                      kind == FieldType::Fixed ? 2 : 0});
  }
  data::DataSet ds(fields);
  ds.Open();
  // Reserving all rows up front keeps row storage from growing step by step during the LoadRow
  // loop.
  ds.Reserve(kRows);
  const DateTime day = DateTime::FromDate(2024, 1, 31);
  for (int r = 0; r < kRows; ++r) {
    std::vector<Value> row;
    for (int i = 0; i < 20; ++i) {
      // Boolean columns, and any kind not listed here, fall through to the default branch and
      // alternate true and false by row.
      switch (fields[i].type) {
        case FieldType::Int32:
          // For row 3 in column 0 this is 3 * 7 + 0 = 21. The largest value is 9999 * 7 + 19,
          // which fits easily in int before widening.
          row.emplace_back(int64_t{r * 7 + i});
          break;
        case FieldType::Int64:
          // r is widened to 64 bits before the multiply because 9999 * 1000003 (about 1e10) would
          // overflow int.
          row.emplace_back(int64_t{r} * 1000003);
          break;
        case FieldType::String:
          // Columns with i % 3 nonzero (1, 8 and 11) get text containing a quote and an ampersand,
          // so the writer must escape them. Column 18 gets the plain name.
          row.emplace_back(i % 3 ? "Stranka \"" + std::to_string(r) + "\" & sin" : "Novak d.o.o.");
          break;
        case FieldType::Float:
        case FieldType::Currency:
          row.emplace_back(r * 1.37 + i / 3.0);
          break;
        case FieldType::Fixed:
          row.emplace_back(r + 0.25);
          break;
        case FieldType::Date:
          // Dates repeat every 400 rows.
          row.emplace_back(day.AddDays(r % 400));
          break;
        case FieldType::DateTime:
          // The LL suffix makes r * 12345 a 64-bit product; row 9999 gives about 123 million
          // milliseconds.
          row.emplace_back(day.AddMilliseconds(r * 12345LL));
          break;
        default:
          row.emplace_back(r % 2 == 0);
      }
    }
    // Column 1 is a String column, so rows 0, 10, 20 and so on give 1,000 null strings.
    if (r % 10 == 0) row[1] = Value();  // some nulls
    ds.LoadRow(std::move(row));
  }
  return ds;
}

template <typename F>
double MedianSeconds(F&& run) {
  std::vector<double> times;
  for (int i = 0; i < kRepetitions; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    times.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Collects pugixml's output in memory, so serialising does no file I/O.
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
};

}  // namespace

int main() {
  const data::DataSet source = MakeDataSet();
  const std::string packet = datapacket::WritePacket(source);
  // maxBytes sits just above the size of the packet, and the reloaded text carries the same data.
  // maxCells is well above the 200,000 cells (10,000 × 20).
  const datapacket::PacketLimits limits{.maxBytes = packet.size() + 1, .maxCells = 1000000};

  size_t check = 0;
  const double ours = MedianSeconds([&] {
    const std::string text = datapacket::WritePacket(source);
    data::DataSet back;
    // A failed load aborts the program, so only successful round trips are ever timed.
    if (!datapacket::LoadPacket(text, back, limits)) std::abort();
    check += back.RecordCount();
  });
  const double baseline = MedianSeconds([&] {
    pugi::xml_document doc;
    if (!doc.load_buffer(packet.data(), packet.size())) std::abort();
    StringWriter writer;
    // Reserving the known output size keeps the appends from reallocating.
    writer.out.reserve(packet.size());
    // format_raw with an empty indent adds no whitespace to the output.
    doc.save(writer, "", pugi::format_raw);
    check += writer.out.size();
  });

  std::printf("packet: %d rows x 20 columns, %zu bytes (checksum %zu)\n", kRows, packet.size(),
              check);
  std::printf("data set write + read:        %.1f ms, %.0f rows/s\n", ours * 1e3, kRows / ours);
  std::printf("pugixml parse + serialise:    %.1f ms, %.0f rows/s\n", baseline * 1e3,
              kRows / baseline);
  // Rows cancel out of the division, so baseline / ours equals (rows/s ours) / (rows/s pugixml).
  std::printf("ratio (rows/s ours / pugixml): %.2f\n", baseline / ours);
  return 0;
}
