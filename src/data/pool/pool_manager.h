// TPoolManager: the pool of connection modules. Calls take an item (Acquire), give it back
// (Release); creator threads open new items on demand up to MAXCON, and a clean-up thread
// discards items idle for more than IDLETO minutes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/date_time.h"
#include "data/pool/pool_settings.h"
#include "data/pool/sync_primitives.h"
#include "data/pool/tdm.h"

namespace radod::data::pool {

// One pooled connection.
struct TPoolItem {
  explicit TPoolItem(std::unique_ptr<TDM> dm);
  bool InUse = false;
  DateTime LastUsed;  // creation, every acquire and every release
  std::unique_ptr<TDM> DM;
};

class TPoolManager {
 public:
  // Opens a new connection module; raises when that fails.
  using TdmFactory = std::function<std::unique_ptr<TDM>()>;
  // Work done once with the first item at Initialize: the process-wide settings object, the
  // euro changeover parameters, the consent-check switch and the lock-release module are
  // loaded here by the settings and lock modules.
  using FirstItemHook = std::function<void(TDM& firstItem)>;

  // Items connect to settings.ALIAS with the credentials of KIV.INI found from exeDir.
  TPoolManager(PoolSettings settings, const std::filesystem::path& exeDir, PoolTiming timing = {});
  // Items come from factory (tests, tools).
  TPoolManager(PoolSettings settings, TdmFactory factory, PoolTiming timing = {});
  // Stops the clean-up thread, waits for running creator threads, closes every connection
  // (also of items still in use).
  ~TPoolManager();
  TPoolManager(const TPoolManager&) = delete;
  TPoolManager& operator=(const TPoolManager&) = delete;

  // Opens the first item, runs loadProcessSettings on it and starts MINCON - 1 creator
  // threads. Raises when the first item cannot be opened, and
  // ecInternalErrorPoolManagerInit when no creation slot is free within one second.
  void Initialize(const FirstItemHook& loadProcessSettings = {});
  // A free item, marked in use. Waits one second, then starts a creator thread and waits up
  // to REQTO seconds more; raises ecServerError when none comes. An item whose connection the
  // database has closed meanwhile gets a new connection first; when that cannot be opened
  // the item is discarded and ecDbConnectionLost raised.
  TDM& Acquire();
  // Gives back the item that owns dm; a module no item owns is ignored. An item whose
  // connection was lost during the call is discarded, its creation slot freed.
  void Release(TDM& dm);
  // Appends a newly created item and counts it as free (used by the creator threads).
  void AddItem(std::unique_ptr<TPoolItem> item);
  // One pass of the clean-up thread: discards every free item idle for more than IDLETO
  // minutes, then starts a creator thread when more than MINCON items are left.
  void CleanUpPass();

  const PoolSettings& Settings() const { return settings_; }
  size_t ItemCount() const;
  size_t InUseCount() const;
  // Callers waiting in Acquire now, and Acquire calls refused with ecServerError so far.
  size_t WaitingCount() const { return waiting_; }
  uint64_t RefusedCount() const { return refused_; }

 private:
  void StartCreatorThread();
  // Gives the item taken by Acquire a new connection in place of the one the database closed.
  TDM& Reconnect(TPoolItem& item);
  // Removes an item and frees its creation slot; the caller holds PoolLock.
  void DiscardLocked(const TPoolItem& item);
  void CreateOneItem();
  void CleanUpLoop();

  const PoolSettings settings_;
  const PoolTiming timing_;
  const TdmFactory factory_;
  mutable std::mutex PoolLock;
  std::vector<std::unique_ptr<TPoolItem>> items_;
  CountingSemaphore FreeItems;
  CountingSemaphore FreeSlots;
  AutoResetEvent PoolWakeEvent;
  std::atomic<bool> terminating_{false};
  std::atomic<size_t> waiting_{0};
  std::atomic<uint64_t> refused_{0};
  std::mutex creatorsMutex_;
  std::condition_variable creatorsDone_;
  int runningCreators_ = 0;
  std::thread cleanUpThread_;
};

// The process's pool (PoolManager): the host sets it after creating the pool and clears it
// before destroying it; the business-object base takes its items from here.
void SetPoolManager(TPoolManager* pool);
// Raises ecInternalError when no pool is set.
TPoolManager& PoolManager();

}  // namespace radod::data::pool
