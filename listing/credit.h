// The program's name and the authors' notice that the banner and the
// listing's closing credit print.
#ifndef GARNOVIK_LISTING_CREDIT_H_
#define GARNOVIK_LISTING_CREDIT_H_

namespace garnovik {

inline constexpr char kProgramName[] = "GARNOVIK";
inline constexpr char kAuthorsNotice[] = "Listing maker by the garnovik authors.";

}  // namespace garnovik

#endif  // GARNOVIK_LISTING_CREDIT_H_
