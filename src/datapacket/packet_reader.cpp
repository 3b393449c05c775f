// The data-packet reader: hostile-input checks, then pugixml, then fields and rows.
#include "datapacket/packet_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <pugixml.hpp>

#include "common/errors.h"
#include "common/text.h"
#include "datapacket/packet_format.h"

namespace radod::datapacket {
namespace {

using data::DataSet;
using data::FieldDef;
using data::RowState;
using data::Value;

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

RowState RowStateOf(std::string_view text) {
  const int bits = static_cast<int>(TryParseInt(text).value_or(0));
  if (bits & static_cast<int>(RowState::Deleted)) return RowState::Deleted;
  if (bits & static_cast<int>(RowState::Inserted)) return RowState::Inserted;
  if (bits & static_cast<int>(RowState::Modified)) return RowState::Modified;
  if (bits & static_cast<int>(RowState::Original)) return RowState::Original;
  return RowState::Unmodified;
}

// Reads the rows into the open data set; false at the first attribute that names no field or
// holds no value of its field's type.
bool ReadRows(const pugi::xml_node& rowData, DataSet& dataSet) {
  const std::vector<FieldDef>& fields = dataSet.Fields();
  const size_t fieldCount = fields.size();
  std::optional<std::vector<Value>> original;
  for (const pugi::xml_node& rowNode : rowData.children("ROW")) {
    std::vector<Value> values(fieldCount);
    RowState state = RowState::Unmodified;
    size_t hint = 0;
    for (const pugi::xml_attribute& attr : rowNode.attributes()) {
      const std::string_view name = attr.name();
      size_t index = hint;
      if (index >= fieldCount ||
          (fields[index].name != name && !IEquals(fields[index].name, name))) {
        const int found = dataSet.FindField(name);
        if (found < 0) {
          if (name != "RowState") return false;
          state = RowStateOf(attr.value());
          continue;
        }
        index = static_cast<size_t>(found);
      }
      if (!DecodeValue(fields[index], attr.value(), values[index])) return false;
      hint = index + 1;
    }
    if (state == RowState::Modified) {
      if (original)
        dataSet.LoadModifiedRow(std::move(values), std::move(*original));
      else
        dataSet.LoadRow(std::move(values), RowState::Modified);
      original.reset();
      continue;
    }
    if (original) {  // original values without their modified row: an ordinary row
      dataSet.LoadRow(std::move(*original));
      original.reset();
    }
    if (state == RowState::Original)
      original = std::move(values);
    else if (state == RowState::Deleted)
      dataSet.LoadDeletedRow(std::move(values));
    else
      dataSet.LoadRow(std::move(values), state);
  }
  if (original) dataSet.LoadRow(std::move(*original));
  return true;
}

}  // namespace

bool LoadPacket(std::string_view text, DataSet& dataSet, const PacketLimits& limits) {
  dataSet.Close();
  dataSet.SetFields({});
  dataSet.Params().clear();
  if (text.size() > limits.maxBytes) Refuse(dataSet);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (Trim(text).empty()) return false;
  const EntityCheck entities = CheckEntities(text);
  if (entities == EntityCheck::Hostile) Refuse(dataSet);
  if (entities == EntityCheck::Malformed) return false;

  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size(), pugi::parse_escapes | pugi::parse_doctype,
                       pugi::encoding_utf8))
    return false;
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
  dataSet.Close();
  dataSet.SetFields({});
  dataSet.Params().clear();
  return false;
}

}  // namespace radod::datapacket
