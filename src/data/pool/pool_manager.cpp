// The pool of connection modules: two counting semaphores (free items, creation slots), one
// lock over the item list, creator threads and the clean-up thread.
#include "data/pool/pool_manager.h"

#include "common/clock.h"
#include "common/errors.h"

namespace radod::data::pool {
namespace {

constexpr std::chrono::milliseconds kOneSecond{1000};

std::atomic<TPoolManager*> g_poolManager{nullptr};

}  // namespace

TPoolItem::TPoolItem(std::unique_ptr<TDM> dm) : LastUsed(Clock::Now()), DM(std::move(dm)) {}

TPoolManager::TPoolManager(PoolSettings settings, const std::filesystem::path& exeDir,
                           PoolTiming timing)
    : TPoolManager(
          settings,
          [exeDir, alias = settings.ALIAS] { return std::make_unique<TDM>(exeDir, alias); },
          timing) {}

TPoolManager::TPoolManager(PoolSettings settings, TdmFactory factory, PoolTiming timing)
    : settings_(std::move(settings)),
      timing_(timing),
      factory_(std::move(factory)),
      FreeItems(0, settings_.MAXCON),
      FreeSlots(settings_.MAXCON, settings_.MAXCON),
      cleanUpThread_([this] { CleanUpLoop(); }) {}

TPoolManager::~TPoolManager() {
  terminating_ = true;
  PoolWakeEvent.Set();
  cleanUpThread_.join();
  {
    std::unique_lock lock(creatorsMutex_);
    creatorsDone_.wait(lock, [this] { return runningCreators_ == 0; });
  }
  std::lock_guard lock(PoolLock);
  items_.clear();
}

void TPoolManager::Initialize(const FirstItemHook& loadProcessSettings) {
  auto first = std::make_unique<TPoolItem>(factory_());
  TDM& firstDm = *first->DM;
  {
    std::lock_guard lock(PoolLock);  // the clean-up thread already runs
    items_.push_back(std::move(first));
  }
  if (loadProcessSettings) loadProcessSettings(firstDm);
  if (settings_.MINCON != 0) {
    if (!FreeSlots.WaitFor(kOneSecond)) throw RadodError(ec::InternalErrorPoolManagerInit);
    FreeItems.Release();
  } else {
    {
      std::lock_guard lock(PoolLock);
      std::erase_if(items_, [&](const auto& item) { return item->DM.get() == &firstDm; });
    }
    FreeSlots.Release();  // already at its maximum: the count stays
  }
  for (int i = 1; i < settings_.MINCON; ++i) StartCreatorThread();
}

TDM& TPoolManager::Acquire() {
  if (!FreeItems.WaitFor(std::chrono::milliseconds{0})) {
    // Counted as waiting while no item is free; a refusal is counted for monitoring.
    ++waiting_;
    bool got = FreeItems.WaitFor(kOneSecond);
    if (!got) {
      StartCreatorThread();
      got = FreeItems.WaitFor(timing_.second * settings_.REQTO);
    }
    --waiting_;
    if (!got) {
      ++refused_;
      throw RadodError(ec::ServerError);
    }
  }
  TPoolItem* taken = nullptr;
  {
    std::lock_guard lock(PoolLock);
    for (auto& item : items_) {
      if (item->InUse) continue;
      item->LastUsed = Clock::Now();
      item->InUse = true;
      taken = item.get();
      break;
    }
  }
  if (!taken) {
    ++refused_;
    throw RadodError(ec::ServerError);
  }
  // Only this caller uses the item now, so its connection is looked at outside the lock.
  if (taken->DM->dbKiv().IsAlive()) return *taken->DM;
  return Reconnect(*taken);
}

TDM& TPoolManager::Reconnect(TPoolItem& item) {
  std::unique_ptr<TDM> fresh;
  try {
    fresh = factory_();
  } catch (...) {
    std::lock_guard lock(PoolLock);
    DiscardLocked(item);
    throw RadodError(ec::DbConnectionLost);
  }
  std::lock_guard lock(PoolLock);
  item.DM.swap(fresh);  // the closed connection goes with fresh at the end of this scope
  return *item.DM;
}

void TPoolManager::DiscardLocked(const TPoolItem& item) {
  std::erase_if(items_, [&](const auto& entry) { return entry.get() == &item; });
  FreeSlots.Release();
}

void TPoolManager::Release(TDM& dm) {
  std::lock_guard lock(PoolLock);
  for (auto& item : items_) {
    if (item->DM.get() != &dm) continue;
    if (!dm.dbKiv().IsAlive()) {
      // The database closed the connection during the call: a later caller gets a new item.
      DiscardLocked(*item);
      if (items_.size() < static_cast<size_t>(settings_.MINCON)) StartCreatorThread();
      return;
    }
    item->LastUsed = Clock::Now();
    item->InUse = false;
    FreeItems.Release();
    return;
  }
}

void TPoolManager::AddItem(std::unique_ptr<TPoolItem> item) {
  std::lock_guard lock(PoolLock);
  items_.push_back(std::move(item));
  FreeItems.Release();
}

void TPoolManager::StartCreatorThread() {
  {
    std::lock_guard lock(creatorsMutex_);
    if (terminating_) return;
    ++runningCreators_;
  }
  std::thread([this] {
    CreateOneItem();
    std::lock_guard lock(creatorsMutex_);
    if (--runningCreators_ == 0) creatorsDone_.notify_all();
  }).detach();
}

void TPoolManager::CreateOneItem() {
  if (!FreeSlots.WaitFor(kOneSecond)) return;  // MAXCON items exist already
  std::unique_ptr<TPoolItem> item;
  try {
    item = std::make_unique<TPoolItem>(factory_());
  } catch (...) {
    FreeSlots.Release();  // the connection could not be opened; callers time out
    return;
  }
  try {
    AddItem(std::move(item));
  } catch (...) {
    // The item is destroyed with its connection; the slot is not returned.
  }
}

void TPoolManager::CleanUpPass() {
  try {
    std::lock_guard lock(PoolLock);
    const DateTime now = Clock::Now();
    const double minute = static_cast<double>(timing_.minute.count());
    for (size_t i = 0; i < items_.size();) {
      const TPoolItem& item = *items_[i];
      const double idleMinutes =
          static_cast<double>(now.Milliseconds() - item.LastUsed.Milliseconds()) / minute;
      if (item.InUse || idleMinutes <= settings_.IDLETO) {
        ++i;
        continue;
      }
      items_.erase(items_.begin() + static_cast<long>(i));
      FreeSlots.Release();
      FreeItems.WaitFor(kOneSecond);
    }
    if (items_.size() > static_cast<size_t>(settings_.MINCON)) StartCreatorThread();
  } catch (...) {
    // A failed pass changes nothing further; the next pass tries again.
  }
}

void TPoolManager::CleanUpLoop() {
  while (!PoolWakeEvent.WaitFor(timing_.minute * settings_.CLEANUP) && !terminating_) CleanUpPass();
}

size_t TPoolManager::ItemCount() const {
  std::lock_guard lock(PoolLock);
  return items_.size();
}

size_t TPoolManager::InUseCount() const {
  std::lock_guard lock(PoolLock);
  size_t n = 0;
  for (const auto& item : items_) n += item->InUse ? 1 : 0;
  return n;
}

void SetPoolManager(TPoolManager* pool) { g_poolManager = pool; }

TPoolManager& PoolManager() {
  TPoolManager* pool = g_poolManager;
  if (!pool) throw RadodError(ec::InternalError);
  return *pool;
}

}  // namespace radod::data::pool
