// The order-condition sections for callers with and without right "221" on both backends: the
// price condition at the broker's discretion is offered only with the right.
#include "domain/codes/order_conditions.h"

#include <gtest/gtest.h>

#include "domain/domain_fixture.h"

namespace radod::domain::codes {
namespace {

using testing::DomainDbTest;
using testing::ReadRows;
using testing::Section;

class OrderConditionsTest : public DomainDbTest {};

TEST_P(OrderConditionsTest, TheDiscretionaryPriceConditionNeedsRight221) {
  for (const char* code : {"T", "L", "O", "I", "p"})
    Exec("INSERT INTO SIF (SSF, SIF, NZV, AKT) VALUES ('NRCTCJ', :S, :N, 'D')",
         {{"S", code}, {"N", code}});
  Exec("INSERT INTO SIF (SSF, SIF, NZV, AKT) VALUES ('NRCTCJ', 'X', 'X', 'D')");
  Exec("INSERT INTO SIF (SSF, SIF, NZV, AKT) VALUES ('NRCTCJ', 'Z', 'Z', 'N')");
  Exec("INSERT INTO GRP (IDGRP, NZV) VALUES (20, 'Diskrecija')");
  Exec("INSERT INTO GRPRGT (IDGRP, SFRGT) VALUES (20, '221')");
  Exec("INSERT INTO GRPUSR (IDGRP, USR) VALUES (20, 'ANA')");
  struct Case {
    std::string user;
    std::vector<std::string> codes;
  };
  for (const Case& c :
       std::vector<Case>{{"MARKO", {"I", "L", "O", "T"}}, {"ANA", {"I", "L", "O", "T", "p"}}}) {
    dm_->Usr = c.user;
    datapacket::MultiPartResponse response;
    AddOrderConditionSectionsForCaller(*dm_, response);
    EXPECT_EQ(ReadRows(Section(response.Text(), "NRCTCJ")).Column("SIF"), c.codes) << c.user;
  }
}

RADOD_ON_BOTH_BACKENDS(OrderConditionsTest);

}  // namespace
}  // namespace radod::domain::codes
