// The query provider over the call's connection module.
#include "data/bo/pos_query_provider.h"

#include "common/errors.h"
#include "data/query/uni_query.h"

namespace radod::data::bo {

// Substitutes args into the message text. Both providers build their warnings this way.
std::string WarningText(const Message& code, std::initializer_list<std::string_view> args) {
  return FormatMessage(code.text, args);
}

TPosQueryProvider::TPosQueryProvider(pool::TDM& dm, NewIdFunction newId)
    : dm_(dm), newId_(std::move(newId)) {}

// Each call creates a new query on dm's dbKiv connection. The caller owns the query, and dm must
// outlive it.
std::unique_ptr<query::TFQuery> TPosQueryProvider::NewQuery() {
  return std::make_unique<query::TFQuery>(&dm_.dbKiv());
}

std::string TPosQueryProvider::Warning(const Message& code,
                                       std::initializer_list<std::string_view> args) {
  return WarningText(code, args);
}

// No generator was passed (the constructor's default), so the call raises ecNotImplemented.
int64_t TPosQueryProvider::NewId(const std::string& name) {
  if (!newId_) throw RadodError(ec::NotImplemented, {"TIDBODM.NewId"});
  return newId_(name);
}

}  // namespace radod::data::bo
