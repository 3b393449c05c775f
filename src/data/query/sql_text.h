// Text pieces of filter and SQL texts: the one quoting routine for literals, names checked
// before they enter a statement, upper case of the system's Latin letters, SQLDate, and the
// type names that messages show.
#pragma once

#include <string>
#include <string_view>

#include "common/date_time.h"
#include "data/value.h"

namespace radod::data::query {

// The one quoting routine: the text in single quotes with every inner quote doubled.
std::string QuotedStr(std::string_view text);

// True for a plain SQL name (a letter or "_" first, then letters, digits, "_", "$", "#"),
// optionally qualified once with "schema.".
bool IsSqlName(std::string_view name);
// The name unchanged, or ecInvalidSqlName.
std::string_view CheckedSqlName(std::string_view name);

// Upper case of UTF-8 text for ASCII, Latin-1 and Latin Extended-A letters (č, š, ž, ć, đ).
std::string UpperText(std::string_view text);

// "TO_DATE('mm/dd/yyyy','mm/dd/yyyy')" of the date.
std::string SQLDate(DateTime date);

// Integer, floating-point, currency and fixed-point kinds.
bool IsNumericType(FieldType type);

// A date field's value as filter texts write it: "dd.mm.yyyy" (Date), "hh:nn:ss" (Time),
// "dd.mm.yyyy hh:nn:ss" (DateTime).
std::string DateLiteralText(FieldType type, DateTime value);

// The field type as the messages name it ("ftString", "ftBlob", ...).
const char* FieldTypeName(FieldType type);

}  // namespace radod::data::query
