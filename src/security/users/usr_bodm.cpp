// Login checks, password changes and authentication entries of the users in USR.
#include "security/users/usr_bodm.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/query/uni_query.h"
#include "datapacket/packet_writer.h"
#include "security/actionlog/act_bodm.h"
#include "security/actionlog/action_log_hooks.h"
#include "security/password_hash.h"
#include "security/password_policy.h"
#include "security/rights/rgt_bodm.h"
#include "security/session/session_cache.h"

namespace radod::security {
namespace {

using data::Value;

// Passwords are hashed whatever their length; beyond this the server refuses them at change
// time so that no request can make it hash megabytes.
constexpr size_t kMaxPasswordLength = 128;
// USRATH keys attempted names cut to this many characters, so longer names typed at login share
// the row of their first 20 characters.
constexpr size_t kUserNameWidth = 20;

// Flags use "D" for yes; null or any other value counts as no.
bool IsYes(const Value& v) { return !v.IsNull() && v.AsString() == "D"; }
int64_t IntOr0(const Value& v) { return v.IsNull() ? 0 : v.AsInt(); }

}  // namespace

// The password and user-name rules of the INI row; all flags off and all numbers zero when that
// row is missing.
struct TUSRBODM::Policy {
  bool usrCaseSens = false, gslCaseSens = false;
  int64_t minGsl = 0, sprGslDni = 0;
  bool lower = false, upper = false, special = false, digit = false;
};

TUSRBODM::TUSRBODM(data::pool::TDM* dm) : TBODM(dm), log_(std::make_unique<TACTBODM>(dm)) {
  tUSR_.SetTableName("USR");
  tUsrAth_.SetTableName("USRATH");
  RegisterDataSet(tUSR_);
  RegisterDataSet(tUsrAth_);
  AttachActionLog(tUSR_, *log_, "USR", "USR");  // every change of a user row is logged
}

TUSRBODM::~TUSRBODM() = default;

TUSRBODM::Policy TUSRBODM::ReadPolicy() {
  data::db::Query q(DM()->dbKiv(),
                    "SELECT USRCASESENS, GSLCASESENS, MINGSL, SPRGSLDNI, GSLOBVLOWER, GSLOBVUPPER, "
                    "GSLOBVZNAKI, GSLOBVCIFRE FROM INI WHERE IDINI = 1");
  q.Open();
  Policy p;
  // Without INI row 1 the defaults stand: both case flags off, and no length or validity rule
  // applies.
  if (!q.Next()) return p;
  p.usrCaseSens = IsYes(q.Get("USRCASESENS"));
  p.gslCaseSens = IsYes(q.Get("GSLCASESENS"));
  p.minGsl = IntOr0(q.Get("MINGSL"));
  p.sprGslDni = std::max<int64_t>(0, IntOr0(q.Get("SPRGSLDNI")));
  p.lower = IsYes(q.Get("GSLOBVLOWER"));
  p.upper = IsYes(q.Get("GSLOBVUPPER"));
  p.special = IsYes(q.Get("GSLOBVZNAKI"));
  p.digit = IsYes(q.Get("GSLOBVCIFRE"));
  return p;
}

int64_t TUSRBODM::GetMinPasswordLength() {
  // The first read is kept for the module's life, zero included, so a changed MINGSL is seen only
  // by a new module.
  if (!minLength_) minLength_ = ReadPolicy().minGsl;
  return *minLength_;
}

int64_t TUSRBODM::GetPasswordValidityDays() { return ReadPolicy().sprGslDni; }

bool TUSRBODM::FindUser(std::string_view name) {
  if (tUSR_.IndexFieldNames() != "USR") tUSR_.SetIndexFieldNames("USR");
  tUSR_.OpenFiltered();
  std::string stored(name);
  // When names compare without case, the stored spelling is looked up first, because the keyed
  // range on tUSR_ matches the exact value; e.g. "anna" finds the row "ANNA".
  if (!ReadPolicy().usrCaseSens) {
    data::db::Query q(DM()->dbKiv(), "SELECT USR FROM USR WHERE UPPER(USR) = UPPER(:USR)");
    q.Set("USR", std::string(name));
    q.Open();
    if (!q.Next()) return false;
    stored = q.Get(size_t{0}).AsString();
  }
  return tUSR_.FindKeyRange({Value(stored)});
}

void TUSRBODM::CountFailedAttempt() {
  try {
    tUSR_.Edit();
    tUSR_.Set("GSLNAP", IntOr0(tUSR_.Get("GSLNAP")) + 1);
    tUSR_.Post();
    InvalidateUserIdentity(tUSR_.Get("USR").AsString());  // the count may lock the user
  } catch (const std::exception&) {
    // A failing edit or post is undone and swallowed, so the caller's own exception is the one
    // that reaches the client.
    tUSR_.Cancel();
  }
}

void TUSRBODM::LogAuthEvent(std::string_view name, std::string_view code) {
  TACTBODM& log = *log_;
  // When tUSR_ already sits on this user, the entry is tied to the real USR row rather than to an
  // attempt row.
  if (tUSR_.Active() && !tUSR_.IsEmpty() && IEquals(tUSR_.Get("USR").AsString(), name)) {
    log.LogRowEntry(tUSR_, code, "USR", "USR");
    return;
  }
  const std::string attempted(name.substr(0, kUserNameWidth));
  if (tUsrAth_.IndexFieldNames() != "USRATH") tUsrAth_.SetIndexFieldNames("USRATH");
  tUsrAth_.OpenFiltered();
  // The first attempt with a name creates its USRATH row with the time of that attempt; later
  // attempts reuse the row.
  if (!tUsrAth_.FindKeyRange({Value(attempted)})) {
    tUsrAth_.Append();
    tUsrAth_.Set("USRATH", attempted);
    tUsrAth_.Set("DANVNS", Clock::Now());
    tUsrAth_.Post();
  }
  log.LogRowEntry(tUsrAth_, code, "USRATH", "USRATH");
  tUsrAth_.Close();
}

void TUSRBODM::CheckPassword(std::string_view user, std::string_view password, std::string_view loginName) {
  if (!FindUser(user)) {
    const std::string name(user.empty() ? loginName : user);
    LogAuthEvent(name, "U");
    throw ESessionSecurityException(ec::UserNoRights, {name});
  }
  const std::string u(user);
  if (!IsYes(tUSR_.Get("AKT"))) {
    LogAuthEvent(u, "t");
    throw ESessionSecurityException(ec::UserNotActive, {u});
  }
  const std::string& app = DM()->SfApp;
  // Only applications P and C need a right of their own to log in; the check runs against the
  // stored user name.
  if (app == "P" || app == "C") TRGTBODM(DM()).CheckRightFor(app == "P" ? "063" : "061", tUSR_.Get("USR").AsString(), true);
  // A count of 3 or more is refused before the password is compared, so three failed attempts lock
  // the account.
  if (IntOr0(tUSR_.Get("GSLNAP")) > 2) {
    LogAuthEvent(u, "t");
    throw ESessionSecurityException(ec::UserLocked, {u});
  }
  const Value lastDay = tUSR_.Get("DANGSL");
  // The account is valid through the whole of its DANGSL day and refused from the next day on;
  // that refusal also counts as a failed attempt.
  if (!lastDay.IsNull() && Clock::Today() > lastDay.AsDateTime().DateOnly()) {
    LogAuthEvent(u, "D");
    CountFailedAttempt();
    throw ESessionSecurityException(ec::UserExpired, {FormatDateTime("dd.mm.yyyy", lastDay.AsDateTime())});
  }

  const Policy policy = ReadPolicy();
  const Value stored = tUSR_.Get("GSL");
  const PasswordCheck check = VerifyPassword(stored.IsNull() ? "" : stored.AsString(), password, policy.gslCaseSens);
  // Each wrong password adds one to GSLNAP; a correct one resets it further down.
  if (!check.matches) {
    LogAuthEvent(u, "T");
    CountFailedAttempt();
    throw ESessionSecurityException(ec::WrongPassword);
  }

  // At most one demand is chosen, in this order: password equal to the user name, too short, then
  // older than the validity period.
  std::optional<RadodError> demand;
  const int64_t minLength = GetMinPasswordLength();
  // With a validity of 30 days and DANSPRGSL on day 10, day 40 is not before today until day 41,
  // so logins through day 40 pass and later ones must change; a null DANSPRGSL always demands a
  // change when a validity is set.
  const Value changed = tUSR_.Get("DANSPRGSL");
  if (tUSR_.Get("USR").AsString() == password) {
    demand.emplace(ec::FirstLoginChange);
  } else if (minLength > 0 && static_cast<int64_t>(PasswordLength(password)) < minLength) {
    demand.emplace(ec::PasswordTooShort, std::initializer_list<std::string_view>{std::to_string(minLength)});
  } else if (policy.sprGslDni > 0 &&
             (changed.IsNull() || changed.AsDateTime().DateOnly().AddDays(policy.sprGslDni) < Clock::Today())) {
    LogAuthEvent(u, "D");
    demand.emplace(ec::PasswordMustChange);
  }

  // The login has succeeded here: the counter is reset and the row saved before any demand is
  // raised, so a demanded change is not a failed attempt.
  tUSR_.Edit();
  tUSR_.Set("GSLNAP", 0);
  // An old stored form, or a hash made under the other case rule, is replaced now.
  if (check.needsRehash) tUSR_.Set("GSL", HashPassword(password, policy.gslCaseSens));
  tUSR_.Post();
  tUSR_.Close();
  // The demand carries the current session id and user name, unlike the refusals of
  // ChangePassword, which carry both empty.
  if (demand) throw EPasswordExpiredException(*demand, DM()->SID, DM()->Usr);
}

void TUSRBODM::ChangePassword(std::string_view newPassword, std::string_view confirmation) {
  const std::string user = DM()->Usr;
  if (!FindUser(user)) throw ESessionSecurityException(ec::UserNoRights, {user});
  auto refuse = [](const RadodError& why) { throw EPasswordExpiredException(why, "", ""); };
  if (newPassword != confirmation) refuse(RadodError(ec::PasswordConfirmDiffers));

  const Policy policy = ReadPolicy();
  const Value stored = tUSR_.Get("GSL");
  if (VerifyPassword(stored.IsNull() ? "" : stored.AsString(), newPassword, policy.gslCaseSens).matches)
    refuse(RadodError(ec::PasswordSameAsOld));
  const int64_t minLength = GetMinPasswordLength();
  const size_t length = PasswordLength(newPassword);
  if (minLength > 0 && static_cast<int64_t>(length) < minLength)
    refuse(RadodError(ec::PasswordTooShort, {std::to_string(minLength)}));
  // Both bounds use PasswordLength, so with MINGSL 8 a password of 8 to 128 counted characters
  // passes.
  if (length > kMaxPasswordLength) refuse(RadodError(ec::PasswordTooLong, {std::to_string(kMaxPasswordLength)}));
  if (!CheckPasswordCharacters(newPassword, policy.lower, policy.digit, policy.special, policy.upper))
    refuse(RadodError("ecPasswordCharacters",
                      PasswordClassMessage(policy.lower, policy.upper, policy.special, policy.digit)));

  const std::string storedUser = tUSR_.Get("USR").AsString();
  {
    // ROWNUM < 5 keeps the four newest history entries, so a password matching any of them is
    // refused.
    data::db::Query history(DM()->dbKiv(),
                            "SELECT * FROM (SELECT * FROM USR_GSL WHERE USR=:USR ORDER BY ID DESC) WHERE ROWNUM < 5");
    history.Set("USR", storedUser);
    history.Open();
    while (history.Next()) {
      const Value old = history.Get("GSL");
      if (!old.IsNull() && VerifyPassword(old.AsString(), newPassword, policy.gslCaseSens).matches)
        refuse(RadodError(ec::PasswordUsedBefore));
    }
  }

  // The history row and the new password are stored together or not at all.
  const std::string hash = HashPassword(newPassword, policy.gslCaseSens);
  data::db::Connection& connection = DM()->dbKiv();
  std::optional<data::db::Transaction> transaction;
  // Inside a caller's transaction the writes join it and the commit is left to that caller;
  // otherwise a transaction of its own is opened here.
  if (!connection.InTransaction()) transaction.emplace(connection);
  try {
    data::db::Query insert(connection, " INSERT INTO USR_GSL VALUES (USR_GSL_ID_SEQ.NeXTVAL, :USR, :GSL, :CAS) ");
    insert.Set("USR", storedUser).Set("GSL", hash).Set("CAS", Clock::Now());
    insert.Execute();
    tUSR_.Edit();
    tUSR_.Set("GSL", hash);
    tUSR_.Set("DANSPRGSL", Clock::Today());
    tUSR_.Post();
  } catch (...) {
    // The pending edit of tUSR_ is dropped so the dataset is not left in edit state.
    tUSR_.Cancel();
    throw;  // the transaction rolls back
  }
  if (transaction) transaction->Commit();
  tUSR_.Close();
  // The identity cached for this user is dropped before the new password is checked.
  InvalidateUserIdentity(storedUser);
  // The new password then passes the full login check, which resets the counter and can still
  // raise a demand, e.g. when the new password equals the user name.
  CheckPassword(storedUser, newPassword, storedUser);
}

std::string TUSRBODM::GetUserPacket(std::string_view name) {
  if (!FindUser(name)) return {};
  data::query::TDMQuery query(&DM()->dbKiv(), "qUser");
  query.SetSQL(
      "SELECT U.USR, U.SFOSB, U.SFBRK, U.IDPOGTRG, U.SFDJV, U.LIMSFDJV, U.INITMENUITEM, U.IDPOG, "
      "U.SFORG, U.DANSPRGSL, U.DANGSL, U.GSLNAP, U.AKT, O.NZV || ' ' || O.IME AS USRLKP, "
      "G.NZV AS SFORGLKP, G.MST AS ORGMSTLKP, G.FAX AS ORGFAXLKP, G.SFOSB AS SFOSBORG "
      "FROM USR U LEFT JOIN OSB O ON O.SFOSB = U.SFOSB LEFT JOIN ORG G ON G.SFORG = U.SFORG "
      "WHERE U.USR = :USR");
  // Declared fields: the table's columns adapt to what the database reports; the lookups keep
  // their sizes.
  using data::FieldType;
  query.SetFields({{"USR", FieldType::String, 20},        {"SFOSB", FieldType::Int32},
                   {"SFBRK", FieldType::Int16},           {"IDPOGTRG", FieldType::Int32},
                   {"SFDJV", FieldType::String, 1},       {"LIMSFDJV", FieldType::String, 20},
                   {"INITMENUITEM", FieldType::String, 30}, {"IDPOG", FieldType::Int32},
                   {"SFORG", FieldType::Int16},           {"DANSPRGSL", FieldType::DateTime},
                   {"DANGSL", FieldType::DateTime},       {"GSLNAP", FieldType::Int16},
                   {"AKT", FieldType::String, 1},         {"USRLKP", FieldType::String, 120},
                   {"SFORGLKP", FieldType::String, 80},   {"ORGMSTLKP", FieldType::String, 80},
                   {"ORGFAXLKP", FieldType::String, 30},  {"SFOSBORG", FieldType::Int32}});
  // The stored spelling found by FindUser is the parameter, so a name typed in another case still
  // finds its row.
  query.SetParam("USR", tUSR_.Get("USR").AsString());
  tUSR_.Close();
  query.Open();
  std::string packet = datapacket::WritePacket(query);
  query.Close();
  return packet;
}

}  // namespace radod::security
