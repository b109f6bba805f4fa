// The banner the run prints once the inputs are read: the program's name and
// the authors' notice (listing/credit.h, shared with the listing's closing
// credit) and the build date.
#ifndef GARNOVIK_APP_BANNER_H_
#define GARNOVIK_APP_BANNER_H_

#include <string>
#include <string_view>

namespace garnovik {

// Turns the compiler's __DATE__ ("Dec  1 1991", day padded with a blank) into
// the banner's form "Dec 01 1991".
std::string bannerDate(std::string_view compilerDate);

// "\nGARNOVIK  <notice>  Compiled Dec 01 1991".
std::string bannerText();

}  // namespace garnovik

#endif  // GARNOVIK_APP_BANNER_H_
