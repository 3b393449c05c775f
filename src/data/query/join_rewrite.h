// Rewriting of ANSI joins into comma joins with Oracle outer-join markers, for statements that
// run on an Oracle dialect; SQLite and PostgreSQL run ANSI joins as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/db/connection.h"

namespace radod::data::query {

// The statement with every LEFT OUTER JOIN and every plain JOIN rewritten (FULL OUTER JOIN is
// kept as written: the Oracle dialect runs it natively), one token or inserted piece per line.
std::vector<std::string> ConvertJoinLines(std::string_view sql);
// The lines of ConvertJoinLines, each followed by a line feed.
std::string ConvertJoins(std::string_view sql);

// Whether statements on this connection need the rewriting: only an Oracle dialect does, and
// neither backend of the database layer is one.
bool JoinRewriteApplies(const db::Connection& connection);

// The text a query runs: the statement rewritten when the dialect needs it and noConvert is
// false, else exactly as written.
std::string TextToRun(std::string_view sql, bool dialectNeedsRewrite, bool noConvert);

}  // namespace radod::data::query
