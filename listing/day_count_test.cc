/*
 * Checks formatDayCount against a table of dates around the leap-year rules, then against a
 * calendar walk that shares no code with it and covers all 65,536 inputs.
 */
#include "listing/day_count.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace garnovik {
namespace {

std::string text(uint16_t days) {
  char buffer[kDayCountTextSize];
  return formatDayCount(days, buffer);
}

TEST(DayCount, KnownDates) {
  struct Case {
    uint16_t days;
    const char* text;
  } cases[] = {
      {0, "01/01/00"},     {1, "01/02/00"},     {58, "02/28/00"},  // no 29 February 1900
      {59, "03/01/00"},    {365, "01/01/01"},   {36524, "01/01/00"},
      {36525, "01/02/00"}, {36583, "02/29/00"},  // 2000 is a leap year
      {46012, "12/23/25"}, {46377, "12/23/26"}, {65535, "06/06/79"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.days), c.text) << c.days;
}

// An independent walk, one day at a time, from 1 January 1900.
TEST(DayCount, EverySixteenBitDayAgainstADayByDayWalk) {
  int year = 1900, month = 1, day = 1;
  auto daysIn = [](int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
  };
  // The counter is wider than 16 bits: a uint16_t would wrap from 65535 to 0 and the loop would
  // never end.
  for (uint32_t n = 0; n <= 65535; ++n) {
    char expected[40];
    std::snprintf(expected, sizeof expected, "%02d/%02d/%02d", month, day, year % 100);
    ASSERT_EQ(text(static_cast<uint16_t>(n)), expected) << n;
    // The step comes after the comparison, so n = 0 is checked as 1 January 1900. After 31
    // December, day 32 and then month 13 roll over into the next year.
    if (++day > daysIn(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
}

}  // namespace
}  // namespace garnovik
