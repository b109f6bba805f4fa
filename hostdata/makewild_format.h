// MAKEWILD.DAT, the host's setup file, as far as we read it.
//
//   | Offset | Width | Content                                            |
//   |--------|-------|----------------------------------------------------|
//   | 95     | 1     | length L of the catalogue directory, signed 8-bit  |
//   | 96     | L     | the catalogue directory as a DOS path, to which    |
//   |        |       | the file name is appended directly; no terminator  |
//   | other  |       | not read                                           |
#ifndef GARNOVIK_HOSTDATA_MAKEWILD_FORMAT_H_
#define GARNOVIK_HOSTDATA_MAKEWILD_FORMAT_H_

#include <cstddef>

namespace garnovik {

constexpr size_t kCatalogueDirectoryOffset = 95;  // the length byte; the text follows
constexpr size_t kCatalogueDirectoryMaxLength = 127;
constexpr char kCatalogueFileName[] = "ALLFILES.DAT";

}  // namespace garnovik

#endif  // GARNOVIK_HOSTDATA_MAKEWILD_FORMAT_H_
