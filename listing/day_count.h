// The catalogue's file date is a count of days, day 0 being 1 January 1900, in
// the Gregorian calendar throughout (1900 is no leap year).
#ifndef GARNOVIK_LISTING_DAY_COUNT_H_
#define GARNOVIK_LISTING_DAY_COUNT_H_

#include <cstdint>

namespace garnovik {

constexpr int kDayCountTextSize = 10;

// Writes "mm/dd/yy" into buffer (at least 10 characters) and returns it. The
// year is printed as two digits, year mod 100, so the text is always 8
// characters: day 36524 is "01/01/00", day 65535 "06/06/79".
char* formatDayCount(uint16_t days, char* buffer);

}  // namespace garnovik

#endif  // GARNOVIK_LISTING_DAY_COUNT_H_
