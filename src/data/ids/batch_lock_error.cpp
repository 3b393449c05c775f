// The batch lock failure with its holder.
#include "data/ids/batch_lock_error.h"

namespace radod::data::ids {

EBatchLockError::EBatchLockError(const Message& message,
                                 std::initializer_list<std::string_view> args, int reason,
                                 std::string user, std::string computer, DateTime dateLocked)
    : RadodError(message, args),
      reason_(reason),
      user_(std::move(user)),
      computer_(std::move(computer)),
      dateLocked_(dateLocked) {}

// Date and time are two message arguments formatted from the same value. The holder fields are
// kept as well, so callers can read them apart from the text.
EBatchLockError EBatchLockError::Held(const Message& message, std::string user,
                                      std::string computer, DateTime dateLocked) {
  const std::string date = FormatDateTime("dd.mm.yyyy", dateLocked);
  const std::string time = FormatDateTime("hh:nn:ss", dateLocked);
  return EBatchLockError(message, {user, computer, date, time}, kHeld, user, computer, dateLocked);
}

// A release without a lock has no holder, so user and computer are empty and the date is a default
// DateTime.
EBatchLockError EBatchLockError::NotLocked() {
  return EBatchLockError(ec::BatchLockNotLocked, {}, kNotLocked, {}, {}, DateTime());
}

}  // namespace radod::data::ids
