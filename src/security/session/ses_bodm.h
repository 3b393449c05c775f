// TSESBODM, the session module: the SES rows of the logged-in users, the session check that
// every desktop call runs (refresh and caller context), and the removal of a session.
#pragma once

#include <string>
#include <string_view>

#include "data/bo/tbodm.h"
#include "data/query/filter_table.h"
#include "security/session/session_cache.h"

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
  // One statement reads and refreshes the row; the user's identity and the login-only
  // settings come from the per-process caches (session_cache.h).
  void CheckSession(std::string_view sid);
  // The second half of CheckSession: the context fields from the session row and USR.
  void LoadSessionContext(std::string_view sid);
  // The common login: checks the user and password (TUSRBODM), writes a new session row (or
  // overwrites an expired one of the user) and the login entry of the action log, fills the
  // context and answers the SID. A password that must be changed still gives a session: the
  // EPasswordExpiredException then carries the new SID.
  std::string Login(std::string_view userName, std::string_view password, std::string_view appCode);
  // Validates the SID like CheckSession, deletes the session row and writes the logout entry.
  void Logout(std::string_view sid);
  // The login-only context fields read from the current settings (RCN4443, XetraT7_80,
  // OSBDOKSTDNI); the settings cache takes them too.
  void LoadLoginSettings();

  data::query::TFilter& tSES() { return tSES_; }

 private:
  bool IsValid(const data::Value& tid) const;
  UserIdentity ReadUserIdentity(const std::string& user);
  LoginSettings ReadLoginSettings();
  void LoadIdentityAndSettings(const UserIdentity& identity, const LoginSettings& login);
  [[noreturn]] static void Refuse();

  data::query::TFilter tSES_;
};

}  // namespace radod::security
