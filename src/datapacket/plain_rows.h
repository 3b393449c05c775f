// Reads the rows of a packet's ROWDATA straight from its text when every row there has the plain
// form that packet writers produce, so that a large packet needs no document tree for its rows.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "datapacket/row_assembler.h"

namespace radod::datapacket {

// Where the first "<ROWDATA>" of a text and the last "</ROWDATA>" lie (plain rows hold no other).
struct RowDataSpan {
  size_t nameOffset = 0;    // of the name in "<ROWDATA>"
  size_t contentBegin = 0;  // just after "<ROWDATA>"
  size_t contentEnd = 0;    // at "</ROWDATA>"
};
std::optional<RowDataSpan> FindRowData(std::string_view text);

// The number of rows in the span if all of it is plain rows: the number of "<" in it.
size_t CountRowMarks(std::string_view text, const RowDataSpan& span);

// Reads the rows of the span into the assembler when every row is plain: "<ROW", attributes
// ` name="value"` and "/>", with only blanks, tabs and line breaks between rows. A plain name is
// an ASCII letter or "_" followed by letters, digits, "_", "-" and "."; a plain value holds no "<"
// and no NUL, and each "&" in it starts one of the five entities of XML or a decimal character
// reference from 1 to 127 (what an XML parser makes of such a row is beyond doubt). False when
// the span holds anything else or the assembler refuses an attribute; the assembler may then
// hold some rows.
bool ReadPlainRows(std::string_view text, const RowDataSpan& span, RowAssembler& rows);

}  // namespace radod::datapacket
