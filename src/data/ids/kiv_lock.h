// Lock objects of the batch lock: TLockInfo (one lock path as levels of kinds and keys),
// TBaseKivLock (a list of paths a descendant fills) and TNarocilaLock, the order lock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace radod::data::ids {

// One lock path. Kinds and keys are read from ";"-separated text with '"' as the quote
// character (a quoted level may hold ";" and doubled quotes). The path has one level per key
// level; level i locks the kinds 1..i and the keys 1..i, each joined with ";" (a path with
// fewer kind levels repeats its full kind text on the deeper levels).
class TLockInfo {
 public:
  // A key text without levels raises ecBatchLockEmptyPath.
  TLockInfo(std::string_view kinds, std::string_view keys);

  const std::vector<std::string>& Kinds() const { return kinds_; }
  const std::vector<std::string>& Keys() const { return keys_; }
  size_t Levels() const { return keys_.size(); }
  // The kind and key texts of level 1..Levels().
  std::string KindText(size_t level) const;
  std::string KeyText(size_t level) const;

 private:
  std::vector<std::string> kinds_;
  std::vector<std::string> keys_;
};

// The levels of ";"-separated text with '"' as the quote character.
std::vector<std::string> SplitLockLevels(std::string_view text);

class TBaseKivLock {
 public:
  TBaseKivLock() = default;
  virtual ~TBaseKivLock() = default;
  TBaseKivLock(const TBaseKivLock&) = delete;
  TBaseKivLock& operator=(const TBaseKivLock&) = delete;

  virtual int TypeCode() const = 0;
  virtual std::string KindName() const = 0;
  // Empties the list of paths; descendants then add theirs.
  virtual void Refresh() { paths_.clear(); }

  const std::vector<TLockInfo>& Paths() const { return paths_; }

 protected:
  // Appends the path of the key text under this lock's kind.
  void AddPath(std::string_view key) { paths_.emplace_back(KindName(), key); }

 private:
  std::vector<TLockInfo> paths_;
};

// The order lock: one exclusive lock on kind "NAROCILA", key "Naročila".
class TNarocilaLock : public TBaseKivLock {
 public:
  int TypeCode() const override { return 6; }
  std::string KindName() const override { return "NAROCILA"; }
  void Refresh() override;
};

}  // namespace radod::data::ids
