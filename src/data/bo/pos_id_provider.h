// TPosIdProvider: identifiers from the identifier generator, ratings from the bank-customer
// module.
#pragma once

#include "data/bo/providers.h"

namespace radod::data::bo {

class TPosIdProvider : public TIdProvider {
 public:
  // Without newId, NewId raises ecNotImplemented; without mifidRating, GetMifidRating does.
  TPosIdProvider(NewIdFunction newId, MifidRatingFunction mifidRating);

  int64_t NewId(const std::string& name) override;
  MifidRating GetMifidRating(const std::string& krtBnk) override;

 private:
  NewIdFunction newId_;
  MifidRatingFunction mifidRating_;
};

}  // namespace radod::data::bo
