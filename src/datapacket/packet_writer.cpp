// The data-packet writer of the in-memory data set.
#include "datapacket/packet_writer.h"

#include <algorithm>

#include "datapacket/packet_format.h"

namespace radod::datapacket {
namespace {

using data::FieldDef;
using data::Row;
using data::RowState;

void AppendFieldDef(std::string& out, const FieldDef& def) {
  const PacketFieldType type = PacketTypeOf(def.type);
  out += "<FIELD attrname=\"";
  AppendEscaped(out, def.name);
  out += "\" fieldtype=\"";
  out += type.fieldType;
  out.push_back('"');
  const bool fixed = def.type == data::FieldType::Fixed || def.type == data::FieldType::FixedFmt;
  if (def.type == data::FieldType::String || fixed)
    out += " WIDTH=\"" + std::to_string(def.size) + "\"";
  if (fixed) out += " DECIMALS=\"" + std::to_string(def.scale) + "\"";
  if (*type.subType) out += std::string(" SUBTYPE=\"") + type.subType + "\"";
  if (def.required) out += " required=\"true\"";
  if (def.readOnly) out += " readonly=\"true\"";
  if (def.hidden) out += " hidden=\"true\"";
  if (def.linkField) out += " linkfield=\"true\"";
  out += "/>";
}

class RowWriter {
 public:
  RowWriter(std::string& out, const std::vector<FieldDef>& fields) : out_(out), fields_(fields) {
    for (const FieldDef& def : fields) {
      std::string prefix = " ";
      AppendEscaped(prefix, def.name);
      prefix += "=\"";
      prefixes_.push_back(std::move(prefix));
    }
  }

  // A generous guess of one row's text, so that the packet is allocated once.
  size_t EstimatedRowBytes() const {
    size_t bytes = 8;
    for (size_t i = 0; i < fields_.size(); ++i) {
      bytes += prefixes_[i].size() + 1;
      switch (fields_[i].type) {
        case data::FieldType::String:
        case data::FieldType::Memo:
          bytes += static_cast<size_t>(std::clamp(fields_[i].size, 8, 40));
          break;
        case data::FieldType::Float:
        case data::FieldType::Currency:
        case data::FieldType::DateTime:
          bytes += 20;
          break;
        default:
          bytes += 12;
      }
    }
    return bytes;
  }

  void Write(const std::vector<data::Value>& values, RowState state, bool withState) {
    out_ += "<ROW";
    if (withState && state != RowState::Unmodified) {
      out_ += " RowState=\"";
      out_ += std::to_string(static_cast<int>(state));
      out_.push_back('"');
    }
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (values[i].IsNull()) continue;
      out_ += prefixes_[i];
      AppendEncodedValue(out_, fields_[i], values[i]);
      out_.push_back('"');
    }
    out_ += "/>";
  }

 private:
  std::string& out_;
  const std::vector<FieldDef>& fields_;
  std::vector<std::string> prefixes_;
};

}  // namespace

std::string WritePacket(const data::DataSet& dataSet, const PacketWriteOptions& options) {
  const std::vector<Row>& rows = dataSet.Rows();
  size_t first = options.fromCurrentRow ? dataSet.RowIndex() : 0;
  size_t last = rows.size();
  if (first > last) first = last;
  if (options.recordCount >= 0)
    last = std::min(last, first + static_cast<size_t>(options.recordCount));

  std::string out;
  RowWriter writer(out, dataSet.Fields());
  out.reserve(256 + dataSet.Fields().size() * 80 + (last - first) * writer.EstimatedRowBytes());
  out += "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
  for (const FieldDef& def : dataSet.Fields()) AppendFieldDef(out, def);
  out += "</FIELDS><PARAMS";
  for (const auto& [name, value] : dataSet.Params()) {
    out.push_back(' ');
    AppendEscaped(out, name);
    out += "=\"";
    AppendEscaped(out, value);
    out.push_back('"');
  }
  out += "/></METADATA><ROWDATA>";
  for (size_t r = first; r < last; ++r) {
    const Row& row = rows[r];
    if (options.changeLog && row.state == RowState::Modified && row.original)
      writer.Write(*row.original, RowState::Original, true);
    writer.Write(row.values, row.state, options.changeLog);
  }
  if (options.changeLog)
    for (const Row& row : dataSet.DeletedRows()) writer.Write(row.values, RowState::Deleted, true);
  out += "</ROWDATA></DATAPACKET>";
  return out;
}

}  // namespace radod::datapacket
