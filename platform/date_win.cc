#include <windows.h>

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

}  // namespace garnovik
