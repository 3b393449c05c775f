// Session rows: lookup, sliding expiry, context loading and removal.
#include "security/session/ses_bodm.h"

#include "common/clock.h"
#include "common/errors.h"
#include "host/boot_settings.h"
#include "security/actionlog/act_bodm.h"
#include "common/computer_name.h"
#include "security/session_id.h"
#include "security/users/business_kinds.h"
#include "security/users/usr_bodm.h"
#include "settings/iniset_bodm.h"

namespace radod::security {
namespace {

void Bind(data::query::TFilter& table, data::pool::TDM* dm) {
  table.SetConnection(dm != nullptr ? &dm->dbKiv() : nullptr);
  table.SetTableName("SES");
}

}  // namespace

TSESBODM::TSESBODM() : TBODM() { Bind(tSES_, DM()); }

TSESBODM::TSESBODM(data::pool::TDM* dm) : TBODM(dm) { Bind(tSES_, DM()); }

void TSESBODM::Refuse() { throw ESessionSecurityException(ec::SessionExpired); }

bool TSESBODM::IsValid(const data::Value& tid) const {
  if (tid.IsNull()) return false;
  const int64_t idleMs = Clock::Now().Milliseconds() - tid.AsDateTime().Milliseconds();
  return idleMs <= int64_t{host::BootSettings::Instance().SessionTimeout()} * 60000;
}

bool TSESBODM::FindSession(std::string_view sid, bool checkTimeout) {
  if (tSES_.IndexFieldNames() != "SID") tSES_.SetIndexFieldNames("SID");
  tSES_.OpenFiltered();
  if (!tSES_.FindKeyRange({data::Value(StoredSessionKey(sid))})) return false;
  return !checkTimeout || IsValid(tSES_.Get("TID"));
}

bool TSESBODM::FindExpiredUserSession(std::string_view user) {
  if (tSES_.IndexFieldNames() != "USR") tSES_.SetIndexFieldNames("USR");
  tSES_.OpenFiltered();
  if (!tSES_.FindKeyRange({data::Value(user)})) return false;
  for (tSES_.First(); !tSES_.Eof(); tSES_.Next())
    if (!IsValid(tSES_.Get("TID"))) return true;
  return false;
}

void TSESBODM::CheckSession(std::string_view sid) {
  if (sid.empty() || !FindSession(sid, true)) Refuse();
  tSES_.Edit();
  tSES_.Set("TID", Clock::Now());
  tSES_.Post();
  tSES_.Close();
  LoadSessionContext(sid);
}

void TSESBODM::LoadSessionContext(std::string_view sid) {
  if (!FindSession(sid, true)) Refuse();
  data::pool::TDM& dm = *DM();
  dm.SID = std::string(sid);  // the row holds only the hash
  dm.Usr = tSES_.Get("USR").AsString();
  dm.SfApp = tSES_.Get("SFAPP").IsNull() ? std::string() : tSES_.Get("SFAPP").AsString();
  tSES_.Close();
  data::db::Query user(dm.dbKiv(), "SELECT SfOrg FROM USR WHERE Usr = :USR");
  user.Set("USR", dm.Usr);
  user.Open();
  if (user.Next()) {
    const data::Value sfOrg = user.Get(size_t{0});
    dm.SfOrg = sfOrg.IsNull() ? 0 : sfOrg.AsInt();
    user.Close();
    dm.PoslDjv = GetBusinessKinds(dm.dbKiv(), dm.Usr);
  }
  // Later calls read these as the current settings, not as a former login left them.
  LoadLoginSettings();
}

void TSESBODM::LoadLoginSettings() {
  data::pool::TDM& dm = *DM();
  settings::TINISETBODM iniSet(&dm);
  dm.Rcn4443 = iniSet.RCN4443();
  dm.XetraT7_80 = iniSet.XetraT7_80();
  dm.OsbDokStDni = iniSet.OSBDOKSTDNI();
}

std::string TSESBODM::Login(std::string_view userName, std::string_view password, std::string_view appCode) {
  data::pool::TDM& dm = *DM();
  TUSRBODM users(&dm);
  settings::TINISETBODM iniSet(&dm);
  std::string usr;
  if (iniSet.USRCASESENS()) {
    usr = std::string(userName);
  } else if (users.FindUser(userName)) {  // the lookup itself ignores letter case
    usr = users.tUSR().Get("USR").AsString();
  }
  users.tUSR().Close();
  dm.Usr = usr;
  dm.SfApp = std::string(appCode);
  if (!usr.empty() && users.FindUser(usr)) {
    const data::Value sfOrg = users.tUSR().Get("SFORG");
    dm.SfOrg = sfOrg.IsNull() ? 0 : sfOrg.AsInt();
    users.tUSR().Close();
    dm.PoslDjv = GetBusinessKinds(dm.dbKiv(), usr);
    dm.Rcn4443 = false;
    dm.XetraT7_80 = false;
    dm.OsbDokStDni = 0;
    LoadLoginSettings();
  }

  std::optional<EPasswordExpiredException> mustChange;
  try {
    users.CheckPassword(usr, password, userName);
  } catch (const EPasswordExpiredException& e) {
    mustChange = e;
  }

  const std::string sid = NewSessionId();
  if (!FindExpiredUserSession(usr)) tSES_.Append();
  else tSES_.Edit();
  tSES_.Set("USR", usr);
  tSES_.Set("SID", StoredSessionKey(sid));
  tSES_.Set("TID", Clock::Now());
  tSES_.Set("SFAPP", std::string(appCode));
  tSES_.Set("SFBTC", "");
  tSES_.Set("CMP", ComputerName());
  tSES_.Post();
  tSES_.Close();
  dm.SID = sid;

  TACTBODM(&dm).LogEvent("RADOD", act::kLogin);
  if (mustChange) throw EPasswordExpiredException(*mustChange, sid, usr);
  return sid;
}

void TSESBODM::Logout(std::string_view sid) {
  if (sid.empty() || !FindSession(sid, true)) Refuse();
  tSES_.Delete();
  tSES_.Close();
  TACTBODM(DM()).LogEvent("RADOD", act::kLogout);
}

}  // namespace radod::security
