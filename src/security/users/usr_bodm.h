// TUSRBODM, the user module: whether a login may proceed (account, application right,
// password), when the password must be changed, the change under the password policy, the
// failed-attempt counter and the authentication entries of the action log.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/bo/tbodm.h"
#include "data/query/filter_table.h"

namespace radod::security {

class TACTBODM;

class TUSRBODM : public data::bo::TBODM {
 public:
  explicit TUSRBODM(data::pool::TDM* dm);
  ~TUSRBODM() override;

  // Restricts tUSR to the row of the name (letter case ignored unless USRCASESENS is "D").
  bool FindUser(std::string_view name);
  // The login check of user, password and the name as typed; returns normally, or raises.
  void CheckPassword(std::string_view user, std::string_view password, std::string_view loginName);
  // Changes the password of the context user under the password policy.
  void ChangePassword(std::string_view newPassword, std::string_view confirmation);

  int64_t GetMinPasswordLength();  // MINGSL, read once per module
  int64_t GetPasswordValidityDays();  // SprGslDni, negative as 0
  // The user's row with its calculated columns as a data packet (never the password);
  // empty when the user does not exist.
  std::string GetUserPacket(std::string_view name);
  // One authentication entry: against the USR row, or for an unknown name against its USRATH
  // row (made when missing).
  void LogAuthEvent(std::string_view name, std::string_view code);

  data::query::TFilter& tUSR() { return tUSR_; }

 private:
  struct Policy;
  Policy ReadPolicy();
  // Adds 1 to GslNap; a failing update is ignored.
  void CountFailedAttempt();

  std::unique_ptr<TACTBODM> log_;
  data::query::TFilter tUSR_;
  data::query::TFilter tUsrAth_;
  std::optional<int64_t> minLength_;
};

}  // namespace radod::security
