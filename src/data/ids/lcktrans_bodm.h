// TLCKTRANSBODM: the process-wide in-memory registry of user locks (USR, TBLNAME, ID), shared
// by all request threads under one lock; login and logout free the entries of their user.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "data/bo/tbodm.h"
#include "data/dataset/data_set.h"

namespace radod::data::ids {

class TLCKTRANSBODM : public bo::TBODM {
 public:
  // Bound to no connection module: the registry works on in-memory data only.
  TLCKTRANSBODM();

  // Registers a lock of the user on a row of a table.
  void AddUserLock(std::string_view usr, std::string_view tblName, std::string_view id);
  // Deletes every entry of the user; a blank user name deletes nothing.
  void FreeUserLocks(std::string_view usr);
  size_t EntryCount() const;

 private:
  // The release operation: the table name "FREEUSRLOCKS" selects every entry of the user.
  void ReleaseLocks(std::string_view usr, std::string_view tblName);

  mutable std::mutex lock_;
  DataSet entries_;
};

// The process's registry LockTransBODM, created at pool start from the first-item hook of
// TPoolManager::Initialize. It keeps no reference to the item, which may be discarded later.
void CreateLockTransBODM(pool::TDM& firstItem);
// Frees the registry at process end, after the pool.
void FreeLockTransBODM();
// Raises ecLockRegistryMissing before CreateLockTransBODM.
TLCKTRANSBODM& LockTransBODM();

}  // namespace radod::data::ids
