// The identifier provider: passes its calls on to the modules it was given.
#include "data/bo/pos_id_provider.h"

#include "common/errors.h"

namespace radod::data::bo {

TPosIdProvider::TPosIdProvider(NewIdFunction newId, MifidRatingFunction mifidRating)
    : newId_(std::move(newId)), mifidRating_(std::move(mifidRating)) {}

int64_t TPosIdProvider::NewId(const std::string& name) {
  if (!newId_) throw RadodError(ec::NotImplemented, {"TIDBODM.NewId"});
  return newId_(name);
}

MifidRating TPosIdProvider::GetMifidRating(const std::string& krtBnk) {
  if (!mifidRating_) throw RadodError(ec::NotImplemented, {"GetMifidRating"});
  return mifidRating_(krtBnk);
}

}  // namespace radod::data::bo
