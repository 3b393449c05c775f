// TIDBODM: new integer keys by identifier name, from a database sequence (named in KIVSEQ or
// one of two fixed names) or from the counter columns of the single row of table ID.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/bo/providers.h"
#include "data/bo/tbodm.h"

namespace radod::data::ids {

class TIDBODM : public bo::TBODM {
 public:
  using bo::TBODM::TBODM;

  // The next key for the name. With a sequence: its next value (any failure there raises
  // ecErrorSequence). Otherwise the ID column of that name, raised by a conditional update
  // that at most one of several concurrent callers wins; the others read again, up to 100
  // attempts in all, then ecWarningIDWriteNotSucc. The update runs in the connection's
  // transaction, if any. A name that is not a plain column name raises ecInvalidIdName.
  int64_t NewId(const std::string& name);

 private:
  // The sequence NewId uses for the name; empty when it uses the ID row.
  std::string SequenceOf(const std::string& name);
};

// True for a name NewId may put into its statements as a column of ID: a letter, then up to
// 29 letters, digits or "_", and not the row's own key column ID.
bool IsIdColumnName(std::string_view name);

// The identifier generator on a connection module, as the providers take it.
bo::NewIdFunction NewIdFunctionFor(pool::TDM& dm);

}  // namespace radod::data::ids
