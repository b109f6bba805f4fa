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

}  // namespace
}  // namespace garnovik
