// The data-packet reader: hostile-input checks, then pugixml, then fields and rows (plain rows
// straight from the text).
#include "datapacket/packet_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <pugixml.hpp>

#include "common/errors.h"
#include "common/text.h"
#include "datapacket/packet_format.h"
#include "datapacket/plain_rows.h"
#include "datapacket/row_assembler.h"

namespace radod::datapacket {
namespace {

using data::DataSet;
using data::FieldDef;

[[noreturn]] void Refuse(DataSet& dataSet) {
  dataSet.Close();
  throw RadodError(ec::InternalError);
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':';
}

enum class EntityCheck { Ok, Malformed, Hostile };

// Only the five entities of XML and character references may occur; a declaration of a
// document type or of entities is refused before anything is parsed.
EntityCheck CheckEntities(std::string_view text) {
  if (text.find("<!DOCTYPE") != std::string_view::npos ||
      text.find("<!ENTITY") != std::string_view::npos)
    return EntityCheck::Hostile;
  bool malformed = false;
  for (size_t pos = text.find('&'); pos != std::string_view::npos; pos = text.find('&', pos + 1)) {
    if (pos + 1 < text.size() && text[pos + 1] == '#') continue;
    size_t end = pos + 1;
    while (end < text.size() && IsNameChar(text[end])) ++end;
    if (end == pos + 1 || end >= text.size() || text[end] != ';') {
      malformed = true;
      continue;
    }
    const std::string_view name = text.substr(pos + 1, end - pos - 1);
    if (name != "amp" && name != "lt" && name != "gt" && name != "quot" && name != "apos")
      return EntityCheck::Hostile;
  }
  return malformed ? EntityCheck::Malformed : EntityCheck::Ok;
}

// The deepest element nesting, walked without recursion; stops early past the limit.
bool WithinDepth(const pugi::xml_document& doc, int maxDepth) {
  pugi::xml_node node = doc.first_child();
  int depth = 1;
  while (node) {
    if (depth > maxDepth || node.type() == pugi::node_doctype) return false;
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      ++depth;
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
    }
    if (node) node = node.next_sibling();
  }
  return true;
}

int IntAttribute(const pugi::xml_node& node, const char* name) {
  const auto v = TryParseInt(node.attribute(name).value());
  return v && *v >= 0 && *v <= INT32_MAX ? static_cast<int>(*v) : 0;
}

bool TrueAttribute(const pugi::xml_node& node, const char* name) {
  return IEquals(node.attribute(name).value(), "true");
}

std::optional<std::vector<FieldDef>> ReadFields(const pugi::xml_node& fieldsNode) {
  std::vector<FieldDef> fields;
  for (const pugi::xml_node& f : fieldsNode.children("FIELD")) {
    FieldDef def;
    def.name = f.attribute("attrname").value();
    const auto type = FieldTypeOf(f.attribute("fieldtype").value(), f.attribute("SUBTYPE").value());
    if (def.name.empty() || !type) return std::nullopt;
    def.type = *type;
    def.size = IntAttribute(f, "WIDTH");
    def.scale = IntAttribute(f, "DECIMALS");
    def.required = TrueAttribute(f, "required");
    def.readOnly = TrueAttribute(f, "readonly");
    def.hidden = TrueAttribute(f, "hidden");
    def.linkField = TrueAttribute(f, "linkfield");
    fields.push_back(std::move(def));
  }
  return fields;
}

// Reads the ROW children of ROWDATA into the open data set; false at the first attribute that
// names no field or holds no value of its field's type.
bool ReadRows(const pugi::xml_node& rowData, DataSet& dataSet) {
  RowAssembler rows(dataSet);
  for (const pugi::xml_node& rowNode : rowData.children("ROW")) {
    rows.BeginRow();
    for (const pugi::xml_attribute& attr : rowNode.attributes())
      if (!rows.Attribute(attr.name(), attr.value())) return false;
    rows.EndRow();
  }
  rows.Finish();
  return true;
}

void Reset(DataSet& dataSet) {
  dataSet.Close();
  dataSet.SetFields({});
  dataSet.Params().clear();
}

constexpr unsigned kParseOptions = pugi::parse_escapes | pugi::parse_doctype;

// Loads a packet whose rows are all plain (see plain_rows.h): the checks and pugixml take the
// text without the rows, which are read from the text directly. The text without its rows parses
// as the whole text does, with an empty ROWDATA in the place of the full one, because plain rows
// are complete empty elements, and it passes the entity check exactly when the whole text does,
// because plain rows hold only entities that pass and no "<!". Gives true only for a packet that
// loads; for anything else it leaves the data set as it found it (the caller then takes the
// whole text as a document).
bool LoadWithPlainRows(std::string_view text, DataSet& dataSet, const PacketLimits& limits) {
  const std::optional<RowDataSpan> span = FindRowData(text);
  if (!span) return false;
  std::string withoutRows;
  withoutRows.reserve(text.size() - (span->contentEnd - span->contentBegin));
  withoutRows.append(text.substr(0, span->contentBegin));
  withoutRows.append(text.substr(span->contentEnd));
  // Plain rows hold only the entities that pass the check, and no "<!".
  if (CheckEntities(withoutRows) != EntityCheck::Ok) return false;

  pugi::xml_document doc;
  if (!doc.load_buffer(withoutRows.data(), withoutRows.size(), kParseOptions, pugi::encoding_utf8))
    return false;
  // The span must be the ROWDATA element the reader takes, not text that merely looks like it.
  const pugi::xml_node root = doc.document_element();
  if (std::strcmp(root.name(), "DATAPACKET") != 0 ||
      root.child("ROWDATA").offset_debug() != static_cast<ptrdiff_t>(span->nameOffset))
    return false;
  const size_t rowCount = CountRowMarks(text, *span);
  constexpr int kRowDepth = 3;  // DATAPACKET, ROWDATA, ROW
  if (!WithinDepth(doc, limits.maxDepth) || (rowCount > 0 && limits.maxDepth < kRowDepth))
    return false;
  const pugi::xml_node metadata = root.child("METADATA");
  const pugi::xml_node fieldsNode = metadata.child("FIELDS");
  if (!fieldsNode) return false;
  std::optional<std::vector<FieldDef>> fields = ReadFields(fieldsNode);
  if (!fields || rowCount * std::max<size_t>(fields->size(), 1) > limits.maxCells) return false;

  try {
    dataSet.SetFields(std::move(*fields));
    for (const pugi::xml_attribute& attr : metadata.child("PARAMS").attributes())
      dataSet.Params().emplace_back(attr.name(), attr.value());
    dataSet.Open();
    dataSet.Reserve(rowCount);
    RowAssembler rows(dataSet);
    if (ReadPlainRows(text, *span, rows)) {
      rows.Finish();
      dataSet.First();
      return true;
    }
  } catch (const RadodError&) {
    // left to the reading of the whole document
  }
  Reset(dataSet);
  return false;
}

}  // namespace

bool LoadPacket(std::string_view text, DataSet& dataSet, const PacketLimits& limits) {
  Reset(dataSet);
  if (text.size() > limits.maxBytes) Refuse(dataSet);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (Trim(text).empty()) return false;
  if (LoadWithPlainRows(text, dataSet, limits)) return true;
  const EntityCheck entities = CheckEntities(text);
  if (entities == EntityCheck::Hostile) Refuse(dataSet);
  if (entities == EntityCheck::Malformed) return false;

  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8)) return false;
  if (!WithinDepth(doc, limits.maxDepth)) Refuse(dataSet);

  const pugi::xml_node root = doc.document_element();
  if (std::strcmp(root.name(), "DATAPACKET") != 0) return false;
  const pugi::xml_node metadata = root.child("METADATA");
  const pugi::xml_node fieldsNode = metadata.child("FIELDS");
  if (!fieldsNode) return false;
  std::optional<std::vector<FieldDef>> fields = ReadFields(fieldsNode);
  if (!fields) return false;

  const pugi::xml_node rowData = root.child("ROWDATA");
  size_t rowCount = 0;
  for (auto it = rowData.children("ROW").begin(); it != rowData.children("ROW").end(); ++it)
    ++rowCount;
  if (rowCount * std::max<size_t>(fields->size(), 1) > limits.maxCells) Refuse(dataSet);

  try {
    dataSet.SetFields(std::move(*fields));
    for (const pugi::xml_attribute& attr : metadata.child("PARAMS").attributes())
      dataSet.Params().emplace_back(attr.name(), attr.value());
    dataSet.Open();
    dataSet.Reserve(rowCount);
    if (ReadRows(rowData, dataSet)) {
      dataSet.First();
      return true;
    }
  } catch (const RadodError&) {
    // duplicate field names, values out of a field's range: not a loadable packet
  }
  Reset(dataSet);
  return false;
}

}  // namespace radod::datapacket
