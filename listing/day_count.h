// The catalogue's file date is a count of days, day 0 being 1 January 1900, in
// the Gregorian calendar throughout (1900 is no leap year).
#ifndef GARNOVIK_LISTING_DAY_COUNT_H_
#define GARNOVIK_LISTING_DAY_COUNT_H_

#include <cstdint>

namespace garnovik {

constexpr int kDayCountTextSize = 10;

constexpr int kDayCountWidth = 8;

// Writes "mm/dd/yy" at p, always those 8 characters, and returns its end. The
// year is printed as two digits, year mod 100: day 36524 is "01/01/00", day
// 65535 "06/06/79".
char* putDayCount(char* p, uint16_t days);

// The same text, NUL-terminated, in buffer (at least 10 characters).
char* formatDayCount(uint16_t days, char* buffer);

}  // namespace garnovik

#endif  // GARNOVIK_LISTING_DAY_COUNT_H_
