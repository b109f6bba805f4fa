// FILEAREA.DAT, the host's file-area definitions, as far as we read it.
//
//   | Bytes        | Content                                               |
//   |--------------|-------------------------------------------------------|
//   | whole file   | records of 303 bytes back to back, no header;         |
//   |              | record k (from 1) defines area k                      |
//   | record 0 on  | the area name, a length-prefixed string               |
//   | other bytes  | not read                                              |
#ifndef GARNOVIK_HOSTDATA_FILEAREA_FORMAT_H_
#define GARNOVIK_HOSTDATA_FILEAREA_FORMAT_H_

#include <cstddef>

namespace garnovik {

constexpr size_t kAreaRecordLength = 303;
constexpr size_t kAreaNameOffset = 0;
constexpr size_t kAreaNameCapacity = 30;  // longer names are cut
constexpr int kMaxAreas = 999;            // further records are not read

}  // namespace garnovik

#endif  // GARNOVIK_HOSTDATA_FILEAREA_FORMAT_H_
