/*
 * Reads the system clock and turns seconds into a local date, clamped to years 1 to 9999.
 */
#include <ctime>

#include "platform/date.h"

namespace garnovik {

CalendarDate localDateAt(long long seconds) {
  const CalendarDate first{1, 1, 1};
  const CalendarDate last{9999, 12, 31};
  std::time_t now = static_cast<std::time_t>(seconds);
  // A time_t narrower than long long changes a large value in the cast, so a mismatch means out of
  // range and the sign picks the end.
  if (static_cast<long long>(now) != seconds) return seconds < 0 ? first : last;
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return seconds < 0 ? first : last;
  long long year = static_cast<long long>(local.tm_year) + 1900;
  if (year < 1) return first;
  if (year > 9999) return last;
  CalendarDate date;
  date.year = static_cast<int>(year);
  date.month = local.tm_mon + 1;
  date.day = local.tm_mday;
  return date;
}

long long clockSeconds() { return static_cast<long long>(std::time(nullptr)); }

CalendarDate todayLocal() { return localDateAt(clockSeconds()); }

}  // namespace garnovik
