// Session rows: lookup, sliding expiry (one statement per check), context loading from the
// per-process caches, and removal.
#include "security/session/ses_bodm.h"

#include "common/clock.h"
#include "common/computer_name.h"
#include "common/errors.h"
#include "host/boot_settings.h"
#include "security/actionlog/act_bodm.h"
#include "security/session/session_touch.h"
#include "security/session_id.h"
#include "security/users/business_kinds.h"
#include "security/users/usr_bodm.h"
#include "settings/iniset_bodm.h"

namespace radod::security {
namespace {

// A null module leaves the table without a connection; the table name is SES either way.
void Bind(data::query::TFilter& table, data::pool::TDM* dm) {
  table.SetConnection(dm != nullptr ? &dm->dbKiv() : nullptr);
  table.SetTableName("SES");
}

}  // namespace

TSESBODM::TSESBODM() : TBODM() { Bind(tSES_, DM()); }

TSESBODM::TSESBODM(data::pool::TDM* dm) : TBODM(dm) { Bind(tSES_, DM()); }

void TSESBODM::Refuse() { throw ESessionSecurityException(ec::SessionExpired); }

// A null TID counts as expired. Otherwise the idle time in milliseconds is set against the timeout
// in minutes, so with 30 minutes an idle time of exactly 1,800,000 ms is still valid.
bool TSESBODM::IsValid(const data::Value& tid) const {
  if (tid.IsNull()) return false;
  const int64_t idleMs = Clock::Now().Milliseconds() - tid.AsDateTime().Milliseconds();
  return idleMs <= int64_t{host::BootSettings::Instance().SessionTimeout()} * 60000;
}

bool TSESBODM::FindSession(std::string_view sid, bool checkTimeout) {
  // FindSession and FindExpiredUserSession look up tSES on different keys, so each one sets its
  // own index before its lookup.
  if (tSES_.IndexFieldNames() != "SID") tSES_.SetIndexFieldNames("SID");
  tSES_.OpenFiltered();
  if (!tSES_.FindKeyRange({data::Value(StoredSessionKey(sid))})) return false;
  return !checkTimeout || IsValid(tSES_.Get("TID"));
}

bool TSESBODM::FindExpiredUserSession(std::string_view user) {
  if (tSES_.IndexFieldNames() != "USR") tSES_.SetIndexFieldNames("USR");
  tSES_.OpenFiltered();
  if (!tSES_.FindKeyRange({data::Value(user)})) return false;
  // The cursor stays on the first expired row, which Login then overwrites with Edit.
  for (tSES_.First(); !tSES_.Eof(); tSES_.Next())
    if (!IsValid(tSES_.Get("TID"))) return true;
  return false;
}

void TSESBODM::CheckSession(std::string_view sid) {
  // An empty SID is refused before any database work.
  if (sid.empty()) Refuse();
  data::pool::TDM& dm = *DM();
  // The key under which the session row is stored.
  const std::string storedKey = StoredSessionKey(sid);
  // The update matches a row only while its TID lies within the timeout, so the check and the
  // refresh are one statement; no row back means an unknown or expired session.
  const auto row = TouchSession(dm.dbKiv(), storedKey, Clock::Now(),
                                host::BootSettings::Instance().SessionTimeout());
  if (!row) Refuse();
  dm.SID = std::string(sid);
  dm.Usr = row->usr;
  dm.SfApp = row->sfApp;
  // The lambdas read the database only when the cache holds no fresh entry for this database (and
  // user).
  LoadIdentityAndSettings(
      CachedUserIdentity(dm.dbKiv(), dm.Usr, [&] { return ReadUserIdentity(dm.Usr); }),
      CachedLoginSettings(dm.dbKiv(), [&] { return ReadLoginSettings(); }));
}

void TSESBODM::LoadSessionContext(std::string_view sid) {
  // Unlike CheckSession, this checks the expiry without writing a new TID.
  if (!FindSession(sid, true)) Refuse();
  data::pool::TDM& dm = *DM();
  dm.SID = std::string(sid);  // the row holds only the hash
  dm.Usr = tSES_.Get("USR").AsString();
  dm.SfApp = tSES_.Get("SFAPP").IsNull() ? std::string() : tSES_.Get("SFAPP").AsString();
  tSES_.Close();
  LoadIdentityAndSettings(
      CachedUserIdentity(dm.dbKiv(), dm.Usr, [&] { return ReadUserIdentity(dm.Usr); }),
      CachedLoginSettings(dm.dbKiv(), [&] { return ReadLoginSettings(); }));
}

UserIdentity TSESBODM::ReadUserIdentity(const std::string& user) {
  data::db::Connection& connection = DM()->dbKiv();
  UserIdentity identity;
  data::db::Query query(connection, "SELECT SfOrg FROM USR WHERE Usr = :USR");
  query.Set("USR", user);
  query.Open();
  // Without a USR row, found stays false, and LoadIdentityAndSettings then leaves SfOrg and
  // PoslDjv as they were.
  if (!query.Next()) return identity;
  const data::Value sfOrg = query.Get(size_t{0});
  identity.found = true;
  identity.sfOrg = sfOrg.IsNull() ? 0 : sfOrg.AsInt();
  query.Close();
  identity.poslDjv = GetBusinessKinds(connection, user);
  return identity;
}

LoginSettings TSESBODM::ReadLoginSettings() {
  settings::TINISETBODM iniSet(DM());
  return {iniSet.RCN4443(), iniSet.XetraT7_80(), iniSet.OSBDOKSTDNI()};
}

// The identity fields only when the user exists; the login-only fields always, so later calls
// read them as the current settings and not as a former login left them.
void TSESBODM::LoadIdentityAndSettings(const UserIdentity& identity, const LoginSettings& login) {
  data::pool::TDM& dm = *DM();
  if (identity.found) {
    dm.SfOrg = identity.sfOrg;
    dm.PoslDjv = identity.poslDjv;
  }
  dm.Rcn4443 = login.rcn4443;
  dm.XetraT7_80 = login.xetraT7_80;
  dm.OsbDokStDni = login.osbDokStDni;
}

void TSESBODM::LoadLoginSettings() {
  // The settings are read directly rather than from the cache, then stored so that session checks
  // within the cache lifetime see the same values; the empty identity makes only the login fields
  // change.
  const LoginSettings login = ReadLoginSettings();
  StoreLoginSettings(DM()->dbKiv(), login);
  LoadIdentityAndSettings({}, login);
}

std::string TSESBODM::Login(std::string_view userName, std::string_view password,
                            std::string_view appCode) {
  data::pool::TDM& dm = *DM();
  TUSRBODM users(&dm);
  settings::TINISETBODM iniSet(&dm);
  std::string usr;
  // With case-sensitive user names the name is taken as typed. Otherwise the stored spelling from
  // the USR row is used, and an unknown name leaves usr empty.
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
    // Filling the identity cache here spares the first session checks a USR read.
    StoreUserIdentity(dm.dbKiv(), usr, {true, dm.SfOrg, dm.PoslDjv});
    dm.Rcn4443 = false;
    dm.XetraT7_80 = false;
    dm.OsbDokStDni = 0;
    LoadLoginSettings();
  }

  std::optional<EPasswordExpiredException> mustChange;
  // Only the expired-password error is held back, so the session is still written; any other
  // failure of CheckPassword ends the login before a session row exists.
  try {
    users.CheckPassword(usr, password, userName);
  } catch (const EPasswordExpiredException& e) {
    mustChange = e;
  }

  const std::string sid = NewSessionId();
  // An expired row of the same user is reused instead of adding another.
  if (!FindExpiredUserSession(usr))
    tSES_.Append();
  else
    tSES_.Edit();
  tSES_.Set("USR", usr);
  // The row gets the stored key, while the caller receives the plain SID.
  tSES_.Set("SID", StoredSessionKey(sid));
  tSES_.Set("TID", Clock::Now());
  tSES_.Set("SFAPP", std::string(appCode));
  tSES_.Set("SFBTC", "");
  tSES_.Set("CMP", ComputerName());
  tSES_.Post();
  tSES_.Close();
  dm.SID = sid;

  // The login entry is written before the held-back error is raised, so a login whose password
  // must be changed is logged too.
  TACTBODM(&dm).LogEvent("RADOD", act::kLogin);
  if (mustChange) throw EPasswordExpiredException(*mustChange, sid, usr);
  return sid;
}

void TSESBODM::Logout(std::string_view sid) {
  if (sid.empty() || !FindSession(sid, true)) Refuse();
  // The user is taken before the row is deleted, for the cache invalidation afterwards.
  const std::string user = tSES_.Get("USR").IsNull() ? std::string() : tSES_.Get("USR").AsString();
  tSES_.Delete();
  tSES_.Close();
  // This forgets the identity on every database, so the next session check reads USR again.
  InvalidateUserIdentity(user);
  TACTBODM(DM()).LogEvent("RADOD", act::kLogout);
}

}  // namespace radod::security
