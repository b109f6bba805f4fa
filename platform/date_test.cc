#include "platform/date.h"

#include <gtest/gtest.h>

#include <ctime>

namespace garnovik {
namespace {

TEST(Date, TodayIsTheLocalCalendarDate) {
  std::time_t before = std::time(nullptr);
  CalendarDate today = todayLocal();
  std::tm local{};
  localtime_r(&before, &local);
  // Around midnight the two readings may straddle the change of day.
  if (local.tm_mday != today.day) GTEST_SKIP() << "day changed during the test";
  EXPECT_EQ(today.year, local.tm_year + 1900);
  EXPECT_EQ(today.month, local.tm_mon + 1);
  EXPECT_GE(today.year, 2000);
  EXPECT_LE(today.year, 9999);
}

// A clock set absurdly far gives a date the title can show, never undefined
// behaviour (the sanitizer build runs this).
TEST(Date, AbsurdClocksGiveTheNearestDateTheTitleCanShow) {
  struct Case {
    long long seconds;
    int year;  // 0: a real date of four digits, which the system's own conversion gives
  } cases[] = {
      {0, 0},
      {4102444800ll, 2100},         // 1 January 2100 (UTC), after 2038
      {253402300799ll + 86400, 9999},  // the year 10000
      {1ll << 55, 9999},            // a year of ten digits
      {67767976233316800ll, 9999},  // tm_year near INT_MAX: tm_year + 1900 overflows an int
      {9223372036854775807ll, 9999},
      {-62167219200ll - 86400 * 400, 1},  // before the year 1
      {-9223372036854775807ll - 1, 1},
  };
  for (const Case& c : cases) {
    CalendarDate d = localDateAt(c.seconds);
    if (c.year == 2100) {
      // A 32-bit time_t cannot hold it: the build gives 64-bit times.
      EXPECT_TRUE(d.year == 2100 || (d.year == 2099 && d.month == 12 && d.day == 31)) << d.year;
    } else if (c.year != 0) {
      EXPECT_EQ(d.year, c.year) << c.seconds;
      EXPECT_EQ(d.month, c.year == 1 ? 1 : 12) << c.seconds;
      EXPECT_EQ(d.day, c.year == 1 ? 1 : 31) << c.seconds;
    } else {
      EXPECT_GE(d.year, 1969) << c.seconds;
      EXPECT_LE(d.year, 2101) << c.seconds;
      EXPECT_GE(d.month, 1);
      EXPECT_LE(d.day, 31);
    }
  }
}

}  // namespace
}  // namespace garnovik
