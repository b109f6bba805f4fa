/*
 * Gives today's date straight from the system's local time, and converts seconds to a local date
 * clamped to years 1 to 9999.
 */
#include <windows.h>

#include <ctime>

#include "platform/date.h"

namespace garnovik {

CalendarDate todayLocal() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  CalendarDate date;
  date.year = now.wYear;
  date.month = now.wMonth;
  date.day = now.wDay;
  return date;
}

long long clockSeconds() { return static_cast<long long>(_time64(nullptr)); }

CalendarDate localDateAt(long long seconds) {
  const CalendarDate first{1, 1, 1};
  const CalendarDate last{9999, 12, 31};
  __time64_t at = seconds;
  std::tm local{};
  // A time that cannot be converted falls to an end by its sign: negative gives 1-1-1, otherwise
  // 12-31-9999.
  if (_localtime64_s(&local, &at) != 0) return seconds < 0 ? first : last;
  long long year = static_cast<long long>(local.tm_year) + 1900;
  if (year < 1) return first;
  if (year > 9999) return last;
  return CalendarDate{static_cast<int>(year), local.tm_mon + 1, local.tm_mday};
}

}  // namespace garnovik
