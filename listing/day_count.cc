#include "listing/day_count.h"

namespace garnovik {
namespace {

void twoDigits(int32_t value, char* out) {
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

char* formatDayCount(uint16_t days, char* buffer) {
  *putDayCount(buffer, days) = '\0';
  return buffer;
}

char* putDayCount(char* buffer, uint16_t days) {
  // ACM Algorithm 199 (calendar date from a day number) counts from years that
  // begin on 1 March: 146097 days in 400 Gregorian years, 1461 in 4, 153 in
  // the five months from March to July. The shift puts day 0 on 1 January 1900.
  int32_t t = static_cast<int32_t>(days) + 693902;
  int32_t c = (4 * t - 1) / 146097;
  t = (4 * t - 1) - 146097 * c;
  int32_t d = t / 4;
  int32_t y = (4 * d + 3) / 1461;
  d = (4 * d + 3) - 1461 * y;
  d = (d + 4) / 4;
  int32_t m = (5 * d - 3) / 153;
  d = (5 * d - 3) - 153 * m;
  d = (d + 5) / 5;
  int32_t year = 100 * c + y;
  if (m < 10) {
    m += 3;
  } else {
    m -= 9;
    year += 1;
  }
  twoDigits(m, buffer);
  buffer[2] = '/';
  twoDigits(d, buffer + 3);
  buffer[5] = '/';
  twoDigits(year % 100, buffer + 6);
  return buffer + kDayCountWidth;
}

}  // namespace garnovik
