// Calendar arithmetic and the system's date formats.
#include "common/date_time.h"

#include <gtest/gtest.h>

namespace radod {
namespace {

// The 250 milliseconds show up only through zzz. The hh:mm case checks that mm following hh is
// read as minutes, not as the month.
TEST(DateTime, FormatsTheSystemFormats) {
  const DateTime t = DateTime::FromParts({2026, 12, 9, 14, 5, 7, 250});
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", t), "09.12.2026 14:05:07");
  EXPECT_EQ(FormatDateTime("yyyymmdd", t), "20261209");
  EXPECT_EQ(FormatDateTime("hh:mm", t), "14:05");  // mm after hh means minutes
  EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", t), "14:05:07.250");
}

// Round trips a date before 1900, a leap day at its last millisecond, and a time one second into
// the last day before 1970. Each date part is compared separately.
TEST(DateTime, RoundTripsPartsAcrossEpochAndLeapDays) {
  for (const DateParts p : {DateParts{1899, 12, 30}, DateParts{2024, 2, 29, 23, 59, 59, 999},
                            DateParts{1969, 12, 31, 0, 0, 1}}) {
    const DateParts back = DateTime::FromParts(p).Parts();
    EXPECT_EQ(back.year, p.year);
    EXPECT_EQ(back.month, p.month);
    EXPECT_EQ(back.day, p.day);
    EXPECT_EQ(back.hour, p.hour);
    EXPECT_EQ(back.second, p.second);
    EXPECT_EQ(back.millisecond, p.millisecond);
  }
}

// Accepts one-digit day and month fields. It rejects 29 February of a non-leap year, 31 April,
// hour 24 and the dash-separated ISO form, and a rejected parse tests false.
TEST(DateTime, ParsesDatesAndRefusesImpossibleOnes) {
  EXPECT_EQ(ParseDateTime("9.2.2024"), DateTime::FromDate(2024, 2, 9));
  EXPECT_EQ(ParseDateTime("29.02.2024 13:45:10"), DateTime::FromParts({2024, 2, 29, 13, 45, 10}));
  EXPECT_FALSE(ParseDateTime("29.02.2023"));
  EXPECT_FALSE(ParseDateTime("31.04.2024"));
  EXPECT_FALSE(ParseDateTime("01.01.2024 24:00"));
  EXPECT_FALSE(ParseDateTime("2024-01-01"));
}

}  // namespace
}  // namespace radod
