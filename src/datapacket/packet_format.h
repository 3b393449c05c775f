// The client-dataset data-packet format, version 2.0: field types with their attributes and
// the text encoding of values inside ROW attributes, both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/dataset/field_def.h"

namespace radod::datapacket {

// The packet's name of a field kind and its SUBTYPE ("" when it has none).
struct PacketFieldType {
  const char* fieldType;
  const char* subType;
};
PacketFieldType PacketTypeOf(data::FieldType type);
// The field kind for a packet's fieldtype and SUBTYPE; empty when the packet type is unknown.
std::optional<data::FieldType> FieldTypeOf(std::string_view fieldType, std::string_view subType);

// Room the packet text of one value needs at most, for fields whose values have a bounded text
// (every kind but text, memo and blob).
constexpr size_t kMaxScalarText = 512;
// Room escaping may need per character of the text.
constexpr size_t kMaxEscapedPerChar = 6;

// True for the field kinds whose packet text is bounded by kMaxScalarText.
bool HasScalarText(data::FieldType type);

// Writes the packet text of a value (not null) of a field with HasScalarText at `at`, which has
// room for kMaxScalarText characters, as AppendEncodedValue does; returns the end of the text.
char* WriteScalarValue(char* at, const data::FieldDef& def, const data::Value& value);

// Appends the value's packet text (not null) for a field of the type: integers in decimal,
// floating point with at most 16 significant digits, fixed-point with its decimals, Booleans
// "TRUE"/"FALSE", dates yyyymmdd, date-times yyyymmddThh:nn:sssss (seconds × 1000 +
// milliseconds; the date alone at midnight), times hh:nn:sssss, text and memos escaped, blobs
// in Base64.
void AppendEncodedValue(std::string& out, const data::FieldDef& def, const data::Value& value);
// Stores the value a packet text stands for in a field of the type (texts already unescaped by
// the XML parser); false when the text is not a value of that type. An empty text is null
// except for text and memo fields.
bool DecodeValue(const data::FieldDef& def, std::string_view text, data::Value& out);

// Appends the text with "<", ">", "&", "'", double quote, CR, LF, TAB and backslash written as
// the character entities of the format.
void AppendEscaped(std::string& out, std::string_view text);
// The same written at `at`, which has room for kMaxEscapedPerChar × text.size() characters;
// returns the end of the text.
char* WriteEscaped(char* at, std::string_view text);

std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace radod::datapacket
