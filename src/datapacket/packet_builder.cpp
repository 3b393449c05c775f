// Hand-built data packets, text exactly as the desktop clients expect it.
#include "datapacket/packet_builder.h"

#include "common/errors.h"
#include "common/text.h"
#include "datapacket/xml_elements.h"

namespace radod::datapacket {
namespace {

// Every packet starts with this header, and NewPacket places the field lines right after it, ahead
// of the "</FIELDS>" that later insertions search for.
constexpr std::string_view kPacketStart =
    "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
constexpr std::string_view kFieldsEnd = "</FIELDS>";
// Rows sit between this tag and kRowDataEnd; AppendRow inserts before the first kRowDataEnd, so
// rows keep the order they were added in.
constexpr std::string_view kRowDataStart = "<ROWDATA>";
constexpr std::string_view kRowDataEnd = "</ROWDATA>";

// The width is always 255, whatever the values hold; every field line ends with CR LF.
std::string StringFieldLine(std::string_view name) {
  return "<FIELD attrname=\"" + std::string(name) + "\" fieldtype=\"string\" WIDTH=\"255\"/>\r\n";
}

std::string FloatFieldLine(std::string_view name) {
  return "<FIELD attrname=\"" + std::string(name) + "\" fieldtype=\"r8\"/>\r\n";
}

// " name="value"" with the value's line breaks decoded and escaped.
void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
  out.push_back(' ');
  out += name;
  out += "=\"";
  // Decoding comes first so each "|#" marker is a real CR LF by the time the escape runs.
  out += XmlEscape(DecodeLineBreaks(value));
  out.push_back('"');
}

// Matches are replaced left to right without overlap, resuming after each one: ReplaceAll("aaa",
// "aa", "b") gives "ba".
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, pos)) {
    out.append(text, pos, hit - pos);
    out += to;
    pos = hit + from.size();
  }
  out.append(text, pos);
  return out;
}

}  // namespace

// Trace of "a\r\nb\n": the CR yields "a" and its LF is skipped, then the final LF yields "b" and
// leaves nothing after it, so the list is {"a", "b"}; "a\n\nb" keeps an empty middle line.
StringList SplitLines(std::string_view text) {
  StringList lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// Lines without "=" are skipped, and the value is everything after the first "=": "A=x=y" gives
// "x=y" for the name "a".
std::string ListValue(const StringList& lines, std::string_view name) {
  for (const std::string& line : lines) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos && IEquals(std::string_view(line).substr(0, eq), name))
      return line.substr(eq + 1);
  }
  return {};
}

bool IsFloatField(std::string_view name, std::string_view floatFields) {
  // A plain substring test, so the name "OT" is also found in the list "LOT;".
  return floatFields.find(std::string(name) + ";") != std::string_view::npos;
}

std::string EncodeLineBreaks(std::string_view text) {
  // CR LF is replaced first; replacing lone CR first would turn "a\r\nb" into "a|#|#b". Decoding
  // always yields CR LF, so a lone LF comes back as CR LF.
  return ReplaceAll(ReplaceAll(ReplaceAll(text, "\r\n", "|#"), "\r", "|#"), "\n", "|#");
}

std::string DecodeLineBreaks(std::string_view text) { return ReplaceAll(text, "|#", "\r\n"); }

std::string NewPacket(const StringList& names, std::string_view floatFields) {
  if (names.empty()) return {};
  std::string packet(kPacketStart);
  for (const std::string& name : names)
    packet += IsFloatField(name, floatFields) ? FloatFieldLine(name) : StringFieldLine(name);
  // The empty ROWDATA element is where AppendRow later inserts rows.
  packet += "</FIELDS><PARAMS/></METADATA><ROWDATA></ROWDATA></DATAPACKET>";
  return packet;
}

std::string AppendRow(const StringList& names, const StringList& outNames,
                      std::string_view floatFields, std::string packet, const StringList& values) {
  if (names.empty()) return packet;
  if (!outNames.empty() && outNames.size() != names.size()) throw RadodError(ec::InternalError);
  if (packet.empty()) {
    if (outNames.empty()) {
      packet = NewPacket(names, floatFields);
    } else {
      // The packet declares fields under the output names, so the float list is rebuilt under
      // them: names {"VRD"}, output names {"Amount"} and list "VRD;" give "Amount;".
      std::string outFloatFields;
      for (size_t i = 0; i < names.size(); ++i)
        if (IsFloatField(names[i], floatFields)) outFloatFields += outNames[i] + ";";
      packet = NewPacket(outNames, outFloatFields);
    }
  }
  std::string row = "<ROW ";
  for (size_t i = 0; i < names.size(); ++i) {
    // A name missing from the values gives an empty attribute, not an error.
    std::string value = ListValue(values, names[i]);
    // Float values must use "," as decimal point: "1.234,56" becomes "1234.56", while "12.5" would
    // become "125".
    if (IsFloatField(names[i], floatFields) && !value.empty()) {
      std::erase(value, '.');
      for (char& c : value)
        if (c == ',') c = '.';
    }
    AppendAttribute(row, outNames.empty() ? names[i] : outNames[i], value);
  }
  row += "/>\r\n";
  const size_t end = packet.find(kRowDataEnd);
  // A packet without the row-data end tag fails with ecInternalError.
  if (end == std::string::npos) throw RadodError(ec::InternalError);
  packet.insert(end, row);
  return packet;
}

std::string AppendRowText(const StringList& names, const StringList& outNames,
                          std::string_view floatFields, std::string packet,
                          std::string_view valuesText) {
  return AppendRow(names, outNames, floatFields, std::move(packet), SplitLines(valuesText));
}

std::string AddColumn(std::string_view name, const StringList& values, std::string packet) {
  if (!name.empty()) {
    const size_t fieldsEnd = packet.find(kFieldsEnd);
    if (fieldsEnd != std::string::npos) packet.insert(fieldsEnd, StringFieldLine(name));
  }
  const size_t rowData = packet.find(kRowDataStart);
  if (rowData == std::string::npos) return packet;
  const size_t end = packet.find(kRowDataEnd, rowData);
  if (end == std::string::npos) return packet;
  std::string rows;
  size_t firstRow = std::string::npos;
  size_t index = 0;
  // Searching starts past "<ROWDATA>", whose own "<ROW" would otherwise count as a row; npos ends
  // the loop because it exceeds end.
  for (size_t pos = packet.find("<ROW", rowData + kRowDataStart.size()); pos < end;
       pos = packet.find("<ROW", pos)) {
    // A row ends at its first "/>", which must lie before the row-data end.
    const size_t close = packet.find("/>", pos);
    if (close == std::string::npos || close > end) throw RadodError(ec::InternalError);
    if (firstRow == std::string::npos) firstRow = pos;
    // More rows than values fails, naming the row index; surplus values are ignored.
    if (index >= values.size()) throw RadodError(ec::ListIndexError, {std::to_string(index)});
    // The trimmed slice stops before "/>", so the attribute lands inside the tag, which is then
    // closed again with CR LF.
    rows += Trim(std::string_view(packet).substr(pos, close - pos));
    AppendAttribute(rows, name, values[index++]);
    rows += "/>\r\n";
    pos = close + 2;
  }
  // With no rows the packet keeps only the new field line.
  if (firstRow == std::string::npos) return packet;
  // Everything from the first row to "</ROWDATA>" is replaced by the rebuilt rows, so other text
  // between rows is dropped.
  return packet.substr(0, firstRow) + rows + packet.substr(end);
}

std::string AddColumnText(std::string_view name, std::string_view valuesText, std::string packet) {
  return AddColumn(name, SplitLines(valuesText), std::move(packet));
}

std::string AddRowValues(const StringList& names, const StringList& outNames, std::string packet,
                         const StringList& values) {
  if (!outNames.empty() && outNames.size() != names.size()) throw RadodError(ec::InternalError);
  // All added fields are string fields of width 255.
  const size_t fieldsEnd = packet.find(kFieldsEnd);
  if (fieldsEnd != std::string::npos) {
    std::string lines;
    for (size_t i = 0; i < names.size(); ++i)
      lines += StringFieldLine(outNames.empty() ? names[i] : outNames[i]);
    packet.insert(fieldsEnd, lines);
  }
  const size_t rowData = packet.find(kRowDataStart);
  const size_t end =
      rowData == std::string::npos ? std::string::npos : packet.find(kRowDataEnd, rowData);
  const size_t firstRow = end == std::string::npos
                              ? std::string::npos
                              : packet.find("<ROW", rowData + kRowDataStart.size());
  if (firstRow == std::string::npos || firstRow >= end) throw RadodError(ec::InternalError);
  // From the first row to "</ROWDATA>", trimmed, the text ends with the last row's "/>", so
  // earlier rows pass unchanged and only the last row gains the attributes.
  std::string rows(Trim(std::string_view(packet).substr(firstRow, end - firstRow)));
  rows.resize(rows.size() - 2);  // the closing "/>" of the last row
  for (size_t i = 0; i < names.size(); ++i)
    AppendAttribute(rows, outNames.empty() ? names[i] : outNames[i], ListValue(values, names[i]));
  rows += "/>\r\n";
  return packet.substr(0, firstRow) + rows + packet.substr(end);
}

std::string AddRowValuesText(const StringList& names, const StringList& outNames,
                             std::string packet, std::string_view valuesText) {
  return AddRowValues(names, outNames, std::move(packet), SplitLines(valuesText));
}

// WrapPacket("A", "<x/>") gives "<BEGIN DATAPACKET="A"/><x/><END DATAPACKET="A"/>".
std::string WrapPacket(std::string_view partName, std::string_view packet) {
  std::string out = "<BEGIN DATAPACKET=\"";
  out += partName;
  out += "\"/>";
  out += packet;
  out += "<END DATAPACKET=\"";
  out += partName;
  out += "\"/>";
  return out;
}

}  // namespace radod::datapacket
