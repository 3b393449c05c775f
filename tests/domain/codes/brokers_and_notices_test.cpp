// Brokers, executions and notices on both backends: the role name of a broker, the
// executions of an order by day and time with the broker's name, and the notices.
#include <gtest/gtest.h>

#include "domain/codes/brk_bodm.h"
#include "domain/codes/obvestila_bodm.h"
#include "domain/domain_fixture.h"
#include "domain/orders/psl_bodm.h"

namespace radod::domain::codes {
namespace {

using testing::Day;
using testing::DomainDbTest;
using testing::ReadRows;

class BrokersAndNoticesTest : public DomainDbTest {};

// The role name of broker 7 comes from the SIF 'DEL' row of its SFDEL. Broker 8 has no SFDEL and
// gets an empty name, and an unknown broker gets an empty packet.
TEST_P(BrokersAndNoticesTest, BrokersExecutionsAndNotices) {
  Exec("INSERT INTO SIF (SSF, SIF, NZV) VALUES ('DEL', 'B', 'Borzni posrednik')");
  Exec("INSERT INTO BRK (SFBRK, KRT, NZV, SFDEL) VALUES (7, 'JN', 'Janez Novak', 'B')");
  Exec("INSERT INTO BRK (SFBRK, KRT, NZV) VALUES (8, 'AK', 'Ana Kos')");
  TBRKBODM brokers(dm_.get());
  const auto broker = ReadRows(brokers.GetBroker(7));
  ASSERT_EQ(broker.size(), 1u);
  EXPECT_EQ(broker[0].at("SFDELLKP"), "Borzni posrednik");
  EXPECT_EQ(ReadRows(brokers.GetBroker(8))[0].at("SFDELLKP"), "");
  EXPECT_EQ(brokers.GetBroker(9), "");

  // Order 40 gets three executions: 1 on 2 June at 10:00, 2 on 1 June at 15:00, and 3 on 2 June at
  // 09:00 with no broker. Sorting by day and then time gives 2, 3, 1, and the broker-less row has
  // an empty broker name.
  for (const auto& [id, day, hour, sfBrk] :
       std::vector<std::tuple<int, int, int, int>>{{1, 2, 10, 7}, {2, 1, 15, 8}, {3, 2, 9, 0}}) {
    Exec("INSERT INTO PSL (IDPSL, IDNRC, DAN, CAS, SFBRK) VALUES (:I, 40, :D, :C, :B)",
         {{"I", id},
          {"D", Day(2026, 6, day)},
          {"C", Day(2026, 6, day).AddSeconds(hour * 3600)},
          {"B", sfBrk ? data::Value(sfBrk) : data::Value()}});
  }
  orders::TPSLBODM executions(dm_.get());
  const auto rows = ReadRows(executions.GetExecutions(40));
  EXPECT_EQ(rows.Column("IDPSL"), (std::vector<std::string>{"2", "3", "1"}));
  EXPECT_EQ(rows.Column("SFBRKLKP"), (std::vector<std::string>{"Ana Kos", "", "Janez Novak"}));
  // Order 0 and an order without executions both answer "".
  EXPECT_EQ(executions.GetExecutions(0), "");
  EXPECT_EQ(executions.GetExecutions(41), "");

  Exec("INSERT INTO OBVESTILA (SIF, NAZIV) VALUES ('A', 'Obvestilo A')");
  TOBVESTILABODM notices(dm_.get());
  EXPECT_EQ(notices.GetNotice("A"), "Obvestilo A");
  // An unknown notice code answers an empty text.
  EXPECT_EQ(notices.GetNotice("B"), "");
  EXPECT_EQ(ReadRows(notices.GetNotices()).Column("NAZIV"),
            std::vector<std::string>{"Obvestilo A"});
}

RADOD_ON_BOTH_BACKENDS(BrokersAndNoticesTest);

}  // namespace
}  // namespace radod::domain::codes
