// The connection module: session naming, opening the connection with the KIV.INI
// credentials, context clearing and the market validity queries.
#include "data/pool/tdm.h"

#include <cmath>
#include <mutex>
#include <set>

#include "common/clock.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/db/alias.h"
#include "data/db/credentials.h"

namespace radod::data::pool {
namespace {

constexpr const char* kVeljavnost = "SELECT TRG_VELJAVNOST FROM TRG WHERE SFTRG=:SFTRG";
constexpr const char* kTrgVeljavnost =
    "SELECT MIN(TRG_VELJAVNOST) AS TRG_VELJAVNOST FROM KTC, TRG WHERE KTC.SFTRG=TRG.SFTRG AND "
    "KTC.SFVP=:SFVP AND KTC.DAN<=:DAN";
// Only KTC rows dated up to today whose DanPrk is empty or later than today count, and the lowest
// SfTrg among them is taken.
constexpr const char* kTrgVp =
    "SELECT MIN(SfTrg) AS SfTrg FROM KTC WHERE KTC.SFVP = :SfVp AND KTC.DAN <= :Dan AND "
    "(KTC.DanPrk IS NULL OR KTC.DanPrk > :Dan)";
// Compared by IsUnlimitedTrg whatever siEnterTrg is.
constexpr int64_t kUnlimitedMarket = 8;
constexpr int kUnlimitedExtraDays = 1000;

// Session numbers of the live connection modules of the process.
std::mutex g_sessionsMutex;
std::set<int> g_sessions;

// Hands out the lowest number not held, starting at 1: with {1, 2, 4} held it returns 3 and
// records it.
int TakeSessionNumber() {
  std::lock_guard lock(g_sessionsMutex);
  int n = 1;
  while (g_sessions.count(n)) ++n;
  g_sessions.insert(n);
  return n;
}

void FreeSessionNumber(int n) {
  std::lock_guard lock(g_sessionsMutex);
  g_sessions.erase(n);
}

std::unique_ptr<db::Connection> OpenKiv(const std::filesystem::path& exeDir,
                                        const std::string& alias) {
  // ALIAS applies only when the database layer knows it; otherwise the built-in alias.
  auto config = alias.empty() ? std::nullopt : db::FindAlias(exeDir, alias);
  // An empty alias, or one the database layer does not know, falls back to the built-in alias.
  if (!config) config = db::FindAlias(exeDir, db::kBuiltInAlias);
  const db::DbCredentials credentials = db::ReadDbCredentials(exeDir);
  // The credentials are checked before the alias, so a missing user name or password is reported
  // even when no alias was found.
  if (Trim(credentials.userName).empty()) throw RadodError(ec::ErrorUsernameMissing);
  if (Trim(credentials.password).empty()) throw RadodError(ec::ErrorPasswordMissing);
  if (!config) throw RadodError(ec::DbUnknownAlias, {alias});
  return db::Connection::Open(*config, credentials.userName, credentials.password);
}

// Whole days from today to 31.12.2999, plus 1000.
int UnlimitedDays() {
  // Counted from today, so the result shrinks by one each day.
  return static_cast<int>(DateTime::FromDate(2999, 12, 31).DaysSinceEpoch() -
                          Clock::Today().DaysSinceEpoch()) +
         kUnlimitedExtraDays;
}

// A number column as an integer (null as 0); floating values rounded half to even.
int64_t AsInteger(const Value& v) {
  if (v.Is<int64_t>()) return v.Get<int64_t>();
  // std::nearbyint uses the current rounding mode, half to even by default: 2.5 gives 2, 3.5 gives
  // 4.
  if (v.Is<double>()) return static_cast<int64_t>(std::nearbyint(v.Get<double>()));
  if (v.Is<bool>()) return v.Get<bool>() ? 1 : 0;
  // Text that does not parse as an integer gives 0, as null does.
  if (v.Is<std::string>()) return TryParseInt(Trim(v.Get<std::string>())).value_or(0);
  return 0;
}

}  // namespace

// OpenKiv runs as an argument before the delegated constructor, so a failed open takes no session
// number; the opener keeps copies of exeDir and alias for the side connection.
TDM::TDM(const std::filesystem::path& exeDir, const std::string& alias)
    : TDM(OpenKiv(exeDir, alias), [exeDir, alias] { return OpenKiv(exeDir, alias); }) {}

// The name follows the number taken here: number 3 gives sKiv_3.
TDM::TDM(std::unique_ptr<db::Connection> connection, ConnectionOpener opener)
    : sessionNumber_(TakeSessionNumber()),
      sessionName_("sKiv_" + std::to_string(sessionNumber_)),
      connection_(std::move(connection)),
      opener_(std::move(opener)) {}

// Both connections close before the number is freed, so the number is handed out again only after
// its connections are gone.
TDM::~TDM() {
  side_.reset();
  connection_.reset();
  FreeSessionNumber(sessionNumber_);
}

db::Connection* TDM::dbSide() {
  // Opened only while side_ is null; when opener raises, side_ stays null and the next call tries
  // again.
  if (!side_ && opener_) side_ = opener_();
  return side_.get();
}

void TDM::ClearContext() {
  Usr.clear();
  SID.clear();
  SfApp.clear();
  PoslDjv.clear();
  SfOrg = 0;
}

bool TDM::IsUnlimitedTrg(int64_t sfTrg, int64_t siEnterTrg) {
  // Market 0 is never unlimited, even when siEnterTrg is also 0.
  return sfTrg != 0 && (sfTrg == kUnlimitedMarket || sfTrg == siEnterTrg);
}

int TDM::GetTrgVeljavnost(int64_t sfTrg, bool check, int64_t siEnterTrg) {
  // With check false the validity is always read from TRG; no row gives 0 days.
  if (check && IsUnlimitedTrg(sfTrg, siEnterTrg)) return UnlimitedDays();
  db::Query q(*connection_, kVeljavnost);
  q.Set("SFTRG", sfTrg).Open();
  return q.Next() ? static_cast<int>(AsInteger(q.Get("TRG_VELJAVNOST"))) : 0;
}

int64_t TDM::GetTrgVp(int64_t sfVp) {
  db::Query q(*connection_, kTrgVp);
  q.Set("SFVP", sfVp).Set("Dan", Clock::Today()).Open();
  return q.Next() ? AsInteger(q.Get("SfTrg")) : 0;
}

int TDM::GetVpVeljavnost(int64_t sfVp, bool check, int64_t siEnterTrg) {
  // The check resolves today's market first; when it finds none, the validity comes from the query
  // below.
  if (check) {
    const int64_t sfTrg = GetTrgVp(sfVp);
    if (sfTrg != 0 && IsUnlimitedTrg(sfTrg, siEnterTrg)) return UnlimitedDays();
  }
  // The lowest TRG_VELJAVNOST over every market KTC lists for the security up to today, without
  // the DanPrk condition GetTrgVp applies.
  db::Query q(*connection_, kTrgVeljavnost);
  q.Set("DAN", Clock::Today()).Set("SFVP", sfVp).Open();
  return q.Next() ? static_cast<int>(AsInteger(q.Get("TRG_VELJAVNOST"))) : 0;
}

// A security with no market today gives market 0, which is never unlimited.
bool TDM::IsUnlimitedVp(int64_t sfVp, int64_t siEnterTrg) {
  return IsUnlimitedTrg(GetTrgVp(sfVp), siEnterTrg);
}

}  // namespace radod::data::pool
