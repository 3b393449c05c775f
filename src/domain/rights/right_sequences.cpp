// New ids of the rights module from its fixed sequences.
#include "domain/rights/right_sequences.h"

#include <string>

#include "common/errors.h"
#include "common/messages.h"

namespace radod::domain::rights {
namespace {

// The sequence's name without the "_SEQ" ending (the message adds it).
const char* BaseName(RightSequence sequence) {
  // Each enumerator maps to a fixed name, so the SQL built from it never carries outside text.
  switch (sequence) {
    case RightSequence::PendingRight:
      return "NETPT_IDNETPT";
    case RightSequence::PendingSecurity:
      return "NETPTVP_IDNETPTVP";
    case RightSequence::PendingBeneficiary:
      return "NETPTUPRDNS_IDNETPTUPRDNS";
    case RightSequence::RegisterRight:
      return "PT_IDPT";
    case RightSequence::RegisterSecurity:
      return "PTVP_IDPTVP";
    case RightSequence::RegisterBeneficiary:
      return "PTUPR_IDPTUPR";
    case RightSequence::RegisterParty:
      return "PTUPRDNS_IDPTUPRDNS";
  }
  // Reached only for a value outside the listed enumerators; it falls back to the pending-right
  // sequence.
  return "NETPT_IDNETPT";
}

}  // namespace

int64_t NextSequenceValue(data::db::Connection& db, RightSequence sequence) {
  const std::string base = BaseName(sequence);
  try {
    data::db::Query q(db, "SELECT " + base + "_SEQ.NEXTVAL AS NewId FROM dual");
    q.Open();
    // A query that returns no row is reported as the sequence fault, naming the base.
    if (!q.Next()) throw RadodError(ec::ErrorSequence, {"TTHIRDRIGHT", base, "no value"});
    return q.Get("NewId").AsInt();
  } catch (const RadodError& e) {
    // A sequence fault raised just above passes through as it is, so it is not wrapped twice; any
    // other module error is wrapped with its text.
    if (e.Name() == "ecErrorSequence") throw;
    throw RadodError(ec::ErrorSequence, {"TTHIRDRIGHT", base, e.what()});
  } catch (const std::exception& e) {
    // Database and library failures become the same sequence fault and keep their message.
    throw RadodError(ec::ErrorSequence, {"TTHIRDRIGHT", base, e.what()});
  }
}

}  // namespace radod::domain::rights
