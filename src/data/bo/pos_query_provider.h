// TPosQueryProvider: the query provider over the call's connection module.
#pragma once

#include "data/bo/providers.h"
#include "data/pool/tdm.h"

namespace radod::data::bo {

class TPosQueryProvider : public TQueryProvider {
 public:
  // newId is the identifier generator on dm; without one NewId raises ecNotImplemented.
  explicit TPosQueryProvider(pool::TDM& dm, NewIdFunction newId = {});

  std::unique_ptr<query::TFQuery> NewQuery() override;
  std::string Warning(const Message& code, std::initializer_list<std::string_view> args) override;
  int64_t NewId(const std::string& name) override;

 private:
  pool::TDM& dm_;
  NewIdFunction newId_;
};

// The text of a message with its arguments.
std::string WarningText(const Message& code, std::initializer_list<std::string_view> args);

}  // namespace radod::data::bo
