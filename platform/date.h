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

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_DATE_H_
