// The user lock registry and its process-wide instance.
#include "data/ids/lcktrans_bodm.h"

#include <memory>

#include "common/errors.h"
#include "common/text.h"

namespace radod::data::ids {
namespace {

// The only table name ReleaseLocks acts on; any other name leaves the entries as they are.
constexpr std::string_view kFreeUserLocks = "FREEUSRLOCKS";

// Guards only the registry pointer; the registry's entries are guarded by its own lock_.
std::mutex registryMutex;
std::unique_ptr<TLCKTRANSBODM> registry;

FieldDef TextField(const char* name, int size) {
  FieldDef def;
  def.name = name;
  def.type = FieldType::String;
  def.size = size;
  return def;
}

}  // namespace

TLCKTRANSBODM::TLCKTRANSBODM()
    : bo::TBODM(nullptr),
      entries_({TextField("USR", 20), TextField("TBLNAME", 30), TextField("ID", 30)}) {
  // Opened once here, so AddUserLock can append at any time without opening the data set.
  entries_.Open();
}

void TLCKTRANSBODM::AddUserLock(std::string_view usr, std::string_view tblName,
                                std::string_view id) {
  // Held over Append, the three Sets and Post, so entries of two threads are not mixed.
  const std::lock_guard guard(lock_);
  entries_.Append();
  entries_.Set("USR", std::string(usr));
  entries_.Set("TBLNAME", std::string(tblName));
  entries_.Set("ID", std::string(id));
  entries_.Post();
}

void TLCKTRANSBODM::FreeUserLocks(std::string_view usr) { ReleaseLocks(usr, kFreeUserLocks); }

void TLCKTRANSBODM::ReleaseLocks(std::string_view usr, std::string_view tblName) {
  const std::lock_guard guard(lock_);
  // The user name is trimmed only for the blank check; the match below compares the untrimmed name
  // exactly.
  if (tblName != kFreeUserLocks || entries_.IsEmpty() || Trim(usr).empty()) return;
  entries_.First();
  while (!entries_.Eof()) {
    // Next is called only for a kept entry; after a Delete the loop reads the current entry again.
    if (entries_.Get("USR").AsString() == usr)
      entries_.Delete();
    else
      entries_.Next();
  }
  entries_.AcceptChanges();
}

size_t TLCKTRANSBODM::EntryCount() const {
  const std::lock_guard guard(lock_);
  return entries_.RecordCount();
}

void CreateLockTransBODM(pool::TDM&) {
  // Built outside registryMutex, so construction does not block LockTransBODM callers; a second
  // call replaces and frees the earlier registry.
  auto created = std::make_unique<TLCKTRANSBODM>();
  const std::lock_guard guard(registryMutex);
  registry = std::move(created);
}

void FreeLockTransBODM() {
  const std::lock_guard guard(registryMutex);
  registry.reset();
}

TLCKTRANSBODM& LockTransBODM() {
  const std::lock_guard guard(registryMutex);
  if (!registry) throw RadodError(ec::LockRegistryMissing);
  // The reference outlives the mutex and stays usable until FreeLockTransBODM or another
  // CreateLockTransBODM.
  return *registry;
}

}  // namespace radod::data::ids
