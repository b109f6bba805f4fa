#ifndef GARNOVIK_PLATFORM_DATE_H_
#define GARNOVIK_PLATFORM_DATE_H_

namespace garnovik {

struct CalendarDate {
  int year = 0;   // four digits
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
};

// Today's date in local time.
CalendarDate todayLocal();

// The system's clock, in seconds since 1970 (UTC): with todayLocal, the
// only place the program reads a clock.
long long clockSeconds();

// The local date at a number of seconds since 1970. A clock the system
// cannot turn into a date, or one whose year has more than four digits,
// gives the nearest date the title can show: 1-1-1 or 12-31-9999.
CalendarDate localDateAt(long long seconds);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_DATE_H_
