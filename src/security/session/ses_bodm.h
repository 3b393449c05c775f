// TSESBODM, the session module: the SES rows of the logged-in users, the session check that
// every desktop call runs (refresh and caller context), and the removal of a session.
#pragma once

#include <string>
#include <string_view>

#include "data/bo/tbodm.h"
#include "data/query/filter_table.h"

namespace radod::security {

class TSESBODM : public data::bo::TBODM {
 public:
  // Pooled: takes a pool item for the whole call.
  TSESBODM();
  // Bound to the connection module of another module (tests, tools).
  explicit TSESBODM(data::pool::TDM* dm);

  // Restricts tSES to the row of the SID; whether it exists and, when checkTimeout is set,
  // whether it is still valid.
  bool FindSession(std::string_view sid, bool checkTimeout);
  // Restricts tSES to the user's rows and stops at the first expired one; false if none.
  bool FindExpiredUserSession(std::string_view user);
  // Validates and refreshes the session and loads the caller context; raises
  // ESessionSecurityException "Potrebna je ponovna prijava !" for an unknown or expired SID.
  void CheckSession(std::string_view sid);
  // The second half of CheckSession: the context fields from the session row and USR.
  void LoadSessionContext(std::string_view sid);
  // Validates the SID like CheckSession and deletes the session row.
  void DeleteSession(std::string_view sid);

  data::query::TFilter& tSES() { return tSES_; }

 private:
  bool IsValid(const data::Value& tid) const;
  [[noreturn]] static void Refuse();

  data::query::TFilter tSES_;
};

}  // namespace radod::security
