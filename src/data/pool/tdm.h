// TDM, the connection module of one pool item: a named database session (sKiv_N) with one
// open connection (dbKiv), the caller-context fields of the running call and the market
// validity lookups.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "data/db/connection.h"

namespace radod::data::pool {

class TDM {
 public:
  // Opens dbKiv on the alias named alias (see db/alias.h) with the user name and password of
  // KIV.INI, looked for from exeDir. Raises ecErrorUsernameMissing / ecErrorPasswordMissing
  // for empty values and ecDbUnknownAlias when the alias is not known.
  TDM(const std::filesystem::path& exeDir, const std::string& alias);
  // Opens another connection to the same database.
  using ConnectionOpener = std::function<std::unique_ptr<db::Connection>()>;
  // On a connection opened elsewhere (tools and tests); opener gives the side connection.
  explicit TDM(std::unique_ptr<db::Connection> connection, ConnectionOpener opener = {});
  ~TDM();
  TDM(const TDM&) = delete;
  TDM& operator=(const TDM&) = delete;

  // "sKiv_" and 1 plus the lowest session number no other live module holds.
  const std::string& SessionName() const { return sessionName_; }
  db::Connection& dbKiv() { return *connection_; }
  // A second connection to the same database, for short work that must commit on its own
  // while the call's transaction stays open (the order batch lock). Opened on first use and
  // kept with the item; null when the module has no opener.
  db::Connection* dbSide();

  // Empties Usr, SID, SfApp and PoslDjv and sets SfOrg to 0.
  void ClearContext();

  // The validity in days of an order on a market: unlimited markets (8 or the SI ENTER
  // market, when check is set) give the days to 31.12.2999 plus 1000, others TRG_VELJAVNOST.
  int GetTrgVeljavnost(int64_t sfTrg, bool check, int64_t siEnterTrg);
  // The same for a security (through its market today).
  int GetVpVeljavnost(int64_t sfVp, bool check, int64_t siEnterTrg);
  // The security's market today; 0 when none.
  int64_t GetTrgVp(int64_t sfVp);
  static bool IsUnlimitedTrg(int64_t sfTrg, int64_t siEnterTrg);
  bool IsUnlimitedVp(int64_t sfVp, int64_t siEnterTrg);

  // Caller context, written by session validation and login for the running call.
  std::string SfApp;
  std::string Usr;
  std::string SID;
  int64_t SfOrg = 0;
  std::string PoslDjv;
  // Written by login only; not cleared between calls.
  bool Rcn4443 = false;
  int64_t OsbDokStDni = 0;
  bool XetraT7_80 = false;

 private:
  int sessionNumber_;
  std::string sessionName_;
  std::unique_ptr<db::Connection> connection_;
  ConnectionOpener opener_;
  std::unique_ptr<db::Connection> side_;
};

}  // namespace radod::data::pool
