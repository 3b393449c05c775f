// EBatchLockError: a batch lock that cannot be taken or released because another holder has
// it, or a release without a lock; carries the holder and when the lock was taken.
#pragma once

#include <string>

#include "common/date_time.h"
#include "common/errors.h"

namespace radod::data::ids {

class EBatchLockError : public RadodError {
 public:
  // Reason codes: the lock is held by someone else; the lock object holds no lock.
  static constexpr int kHeld = 0;
  static constexpr int kNotLocked = 1;

  // Held by someone else: the message filled with the holder's user, computer, date
  // (dd.mm.yyyy) and time (hh:nn:ss).
  static EBatchLockError Held(const Message& message, std::string user, std::string computer,
                              DateTime dateLocked);
  // Released without being locked.
  static EBatchLockError NotLocked();

  int Reason() const { return reason_; }
  const std::string& User() const { return user_; }
  const std::string& Computer() const { return computer_; }
  DateTime DateLocked() const { return dateLocked_; }

 private:
  EBatchLockError(const Message& message, std::initializer_list<std::string_view> args, int reason,
                  std::string user, std::string computer, DateTime dateLocked);

  int reason_;
  std::string user_;
  std::string computer_;
  DateTime dateLocked_;
};

}  // namespace radod::data::ids
