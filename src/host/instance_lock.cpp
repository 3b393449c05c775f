// Instance lock through flock(2): released by the kernel when the process ends, however it ends.
#include "host/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace radod::host {

std::string InstanceLockPath(std::string_view instanceName) {
  std::string safe;
  for (const char c : instanceName) {
    // Only portable file-name characters are kept, so "my svc/1" becomes "my_svc_1".
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.';
    safe += ok ? c : '_';
  }
  // Every process with the same sanitized name meets at one file, so "a/b" and "a b" share a lock.
  return (std::filesystem::temp_directory_path() / ("radod-instance-" + safe + ".lock")).string();
}

bool InstanceLock::TryAcquire(std::string_view instanceName) {
  const std::string path = InstanceLockPath(instanceName);
  // The file is created on first use and left in place. The lock, not the file's existence, marks
  // a running instance.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + path);
  // LOCK_NB makes a held lock fail at once instead of waiting. Closing on failure leaves the
  // object unlocked.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

InstanceLock::~InstanceLock() {
  // Closing the descriptor releases the flock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace radod::host
