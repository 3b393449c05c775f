// One attempt of a retried database step inside an open transaction: a savepoint before it,
// rolled back to when the attempt fails, so that a failed statement leaves the surrounding
// transaction usable (PostgreSQL would otherwise refuse every later statement of it).
#pragma once

#include "data/db/connection.h"

namespace radod::data::ids {

class AttemptSavepoint {
 public:
  // Sets the savepoint when the connection is inside a transaction; outside one every
  // statement commits on its own and nothing is needed.
  explicit AttemptSavepoint(db::Connection& connection);
  // Rolls back to the savepoint unless the attempt was kept.
  ~AttemptSavepoint();
  AttemptSavepoint(const AttemptSavepoint&) = delete;
  AttemptSavepoint& operator=(const AttemptSavepoint&) = delete;

  // The attempt succeeded: its changes stay in the transaction.
  void Keep();

 private:
  db::Connection& connection_;
  bool active_;
};

}  // namespace radod::data::ids
