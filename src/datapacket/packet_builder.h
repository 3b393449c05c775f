// Hand-built data packets: small packets of string fields (and optional floating-point
// fields) written as text, rows added from name=value lists, the wrapper of multi-part
// responses and the line-break encoding of name=value values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace radod::datapacket {

using StringList = std::vector<std::string>;

// Lines of a text as a string list splits them: at CR LF, CR or LF; a final line break does
// not start another line.
StringList SplitLines(std::string_view text);
// The value of the first "name=value" line whose name equals the name without regard to case;
// empty when there is none.
std::string ListValue(const StringList& lines, std::string_view name);

// True when the name followed by ";" occurs anywhere in the floating-point field list
// ("VRD;LOT;").
bool IsFloatField(std::string_view name, std::string_view floatFields);

// CR LF, then lone CR, then lone LF become "|#"; and back ("|#" becomes CR LF).
std::string EncodeLineBreaks(std::string_view text);
std::string DecodeLineBreaks(std::string_view text);

// An empty packet declaring the fields (strings of width 255, or r8 for the names in the
// floating-point list); an empty name list gives the empty text.
std::string NewPacket(const StringList& names, std::string_view floatFields);

// Appends one row of the values (a name=value list, names compared without regard to case)
// under the output names when given (else the field names). An empty packet is created first.
// Floating-point values lose every "." and their "," becomes "." (1.234,56 leaves as 1234.56);
// "|#" becomes CR LF. Output names of another count than the names fail with ecInternalError.
std::string AppendRow(const StringList& names, const StringList& outNames,
                      std::string_view floatFields, std::string packet, const StringList& values);
std::string AppendRowText(const StringList& names, const StringList& outNames,
                          std::string_view floatFields, std::string packet,
                          std::string_view valuesText);

// Adds a string field and, to the i-th row, the i-th line of the values. Fewer lines than rows
// fail with ecListIndexError.
std::string AddColumn(std::string_view name, const StringList& values, std::string packet);
std::string AddColumnText(std::string_view name, std::string_view valuesText, std::string packet);

// Adds string fields for the names (or output names) and their values from the name=value
// list to the last row. Output names of another count fail with ecInternalError, and so does
// a packet without a row.
std::string AddRowValues(const StringList& names, const StringList& outNames, std::string packet,
                         const StringList& values);
std::string AddRowValuesText(const StringList& names, const StringList& outNames,
                             std::string packet, std::string_view valuesText);

// One part of a multi-part response: the begin marker, the packet and the end marker.
std::string WrapPacket(std::string_view partName, std::string_view packet);

// The multi-part response of a method: its parts in the order they are added.
class MultiPartResponse {
 public:
  void Add(std::string_view partName, std::string_view packet) {
    text_ += WrapPacket(partName, packet);
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace radod::datapacket
