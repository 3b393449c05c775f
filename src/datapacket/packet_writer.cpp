// The data-packet writer of the in-memory data set.
#include "datapacket/packet_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "datapacket/packet_format.h"

namespace radod::datapacket {
namespace {

using data::FieldDef;
using data::Row;
using data::RowState;

// Writes one FIELD element. WIDTH goes only on String and fixed-point fields, DECIMALS only on
// fixed-point ones, SUBTYPE only when the type has one, and each flag only when it is set.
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
  // An empty subType ("") has a NUL first character, so the SUBTYPE attribute is left out.
  if (*type.subType) out += std::string(" SUBTYPE=\"") + type.subType + "\"";
  if (def.required) out += " required=\"true\"";
  if (def.readOnly) out += " readonly=\"true\"";
  if (def.hidden) out += " hidden=\"true\"";
  if (def.linkField) out += " linkfield=\"true\"";
  out += "/>";
}

// Gathers the packet text in a small buffer and hands it on in large pieces, so that a value
// costs plain stores rather than one append to the result each.
class StagedText {
 public:
  static constexpr size_t kSize = 16384;

  explicit StagedText(std::string& out) : out_(out) {}

  // A place for up to `size` characters (at most kSize); Commit the end of what was written.
  char* Room(size_t size) {
    // Flushes when fewer than `size` characters remain. The caller must ask for at most kSize,
    // since even an empty buffer has no more room. Example: with 16000 characters staged and 600
    // asked for, only 384 remain, so the buffer is flushed first.
    if (static_cast<size_t>(buf_ + kSize - at_) < size) Flush();
    return at_;
  }
  // `end` must lie within the room Room last returned.
  void Commit(char* end) { at_ = end; }
  void Append(std::string_view text) {
    // Large texts skip the buffer. The flush comes first so that the staged text keeps its place
    // before them in the result.
    if (text.size() > kSize / 2) {
      Flush();
      out_.append(text);
      return;
    }
    char* at = Room(text.size());
    std::memcpy(at, text.data(), text.size());
    at_ = at + text.size();
  }
  // Escaped text of any length.
  void AppendEscaped(std::string_view text) {
    // Sizes by the worst case of 6 characters per input character. A 1365-character text (8190) is
    // staged, while a 1366-character one (8196, more than 8192) goes straight to the result.
    if (text.size() * kMaxEscapedPerChar > kSize / 2) {
      Flush();
      datapacket::AppendEscaped(out_, text);
      return;
    }
    at_ = WriteEscaped(Room(text.size() * kMaxEscapedPerChar), text);
  }
  // Must run before anything is appended to the result directly, or the staged text would land
  // after it.
  void Flush() {
    out_.append(buf_, static_cast<size_t>(at_ - buf_));
    at_ = buf_;
  }

 private:
  std::string& out_;
  char buf_[kSize];
  char* at_ = buf_;
};

class RowWriter {
 public:
  RowWriter(StagedText& out, const std::vector<FieldDef>& fields) : out_(out), fields_(fields) {
    for (const FieldDef& def : fields) {
      std::string text = " ";
      AppendEscaped(text, def.name);
      text += "=\"";
      Prefix prefix;
      // The prefix is the escaped name plus 3 characters, so it fits the 24-byte slot when the
      // escaped name has at most 21.
      prefix.fits = text.size() <= sizeof prefix.slot;
      if (prefix.fits) std::memcpy(prefix.slot, text.data(), text.size());
      prefix.text = std::move(text);
      prefix.scalar = HasScalarText(def.type);
      prefixes_.push_back(std::move(prefix));
    }
  }

  // A generous guess of one row's text, so that the packet is allocated once.
  size_t EstimatedRowBytes() const {
    // Eight characters cover "<ROW" and "/>" with spare. Each value adds its prefix and a closing
    // quote.
    size_t bytes = 8;
    for (size_t i = 0; i < fields_.size(); ++i) {
      bytes += prefixes_[i].text.size() + 1;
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
    // The worst case is "<ROW" (4) + " RowState=\"" (11) + up to 4 digits + a quote, which is 20
    // of the 32 reserved.
    char* at = out_.Room(32);
    at = std::copy_n("<ROW", 4, at);
    // Unmodified rows carry no RowState, even in a change packet.
    if (withState && state != RowState::Unmodified) {
      at = std::copy_n(" RowState=\"", 11, at);
      at = std::to_chars(at, at + 4, static_cast<int>(state)).ptr;
      *at++ = '"';
    }
    out_.Commit(at);
    for (size_t i = 0; i < fields_.size(); ++i) {
      const data::Value& value = values[i];
      // A null value writes no attribute at all.
      if (value.IsNull()) continue;
      const Prefix& prefix = prefixes_[i];
      if (prefix.scalar && prefix.fits) {
        // The room covers the whole 24-byte slot even when the prefix is shorter. The value then
        // overwrites the slot's unused tail, starting right after the prefix.
        at = out_.Room(sizeof prefix.slot + kMaxScalarText + 1);
        std::memcpy(at, prefix.slot, sizeof prefix.slot);  // the whole slot: one fixed copy
        at = WriteScalarValue(at + prefix.text.size(), fields_[i], value);
        *at++ = '"';
        out_.Commit(at);
        continue;
      }
      out_.Append(prefix.text);
      if (prefix.scalar) {
        at = WriteScalarValue(out_.Room(kMaxScalarText + 1), fields_[i], value);
        *at++ = '"';
        out_.Commit(at);
        continue;
      }
      // Blobs are Base64 of their bytes, or of the value's string form when it is not held as a
      // Blob.
      if (fields_[i].type == data::FieldType::Blob)
        out_.Append(Base64Encode(value.Is<data::Blob>()
                                     ? std::string_view(value.Get<data::Blob>().bytes)
                                     : std::string_view(value.AsString())));
      else if (value.Is<std::string>())
        out_.AppendEscaped(value.Get<std::string>());
      else
        out_.AppendEscaped(value.AsString());
      out_.Append("\"");
    }
    out_.Append("/>");
  }

 private:
  // The text before a value: blank, escaped field name, equals sign and quote.
  struct Prefix {
    std::string text;
    char slot[24] = {};  // the text again when it fits, copied whole
    bool fits = false;
    bool scalar = false;
  };

  StagedText& out_;
  const std::vector<FieldDef>& fields_;
  std::vector<Prefix> prefixes_;
};

}  // namespace

std::string WritePacket(const data::DataSet& dataSet, const PacketWriteOptions& options) {
  const std::vector<Row>& rows = dataSet.Rows();
  // The start is clamped to the row count, so a current row past the end writes no rows.
  size_t first = options.fromCurrentRow ? dataSet.RowIndex() : 0;
  size_t last = rows.size();
  if (first > last) first = last;
  // A negative count writes every row, and 0 writes none. Example: with 10 rows, current row 7 and
  // a count of 5, last = min(10, 12) = 10, so rows 7–9 are written.
  if (options.recordCount >= 0)
    last = std::min(last, first + static_cast<size_t>(options.recordCount));

  std::string out;
  StagedText text(out);
  RowWriter writer(text, dataSet.Fields());
  out.reserve(256 + dataSet.Fields().size() * 80 + (last - first) * writer.EstimatedRowBytes());
  // The header and METADATA go straight to `out`. This is in order only because nothing has been
  // staged yet.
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
    // In a change packet, a modified row's original values come just before it, with RowState
    // Original.
    if (options.changeLog && row.state == RowState::Modified && row.original)
      writer.Write(*row.original, RowState::Original, true);
    writer.Write(row.values, row.state, options.changeLog);
  }
  if (options.changeLog)
    for (const Row& row : dataSet.DeletedRows()) writer.Write(row.values, RowState::Deleted, true);
  // Flushed before the closing tags so that the rows precede them.
  text.Flush();
  out += "</ROWDATA></DATAPACKET>";
  return out;
}

}  // namespace radod::datapacket
