// The single-instance rule: an exclusive lock on a file named after the instance, held for
// the life of the process.
#pragma once

#include <string>
#include <string_view>

namespace radod::host {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock of the instance; false when another process holds it. Throws when the
  // lock file cannot be opened at all.
  bool TryAcquire(std::string_view instanceName);

 private:
  int fd_ = -1;
};

// The lock file of an instance, in the system's temporary directory; characters that cannot
// be part of a file name are replaced.
std::string InstanceLockPath(std::string_view instanceName);

}  // namespace radod::host
