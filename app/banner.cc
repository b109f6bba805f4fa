/*
 * Joins the credit strings and the zero-padded compile date into one line.
 */
#include "app/banner.h"

#include "listing/credit.h"

namespace garnovik {

std::string bannerDate(std::string_view compilerDate) {
  std::string date(compilerDate);
  // Index 4 holds the day's tens; shorter text passes unchanged.
  if (date.size() >= 5 && date[4] == ' ') date[4] = '0';
  return date;
}

std::string bannerText() {
  return std::string("\n") + kProgramName + "  " + kAuthorsNotice + "  Compiled " +
         bannerDate(__DATE__);
}

}  // namespace garnovik
