// FILEAREA.DAT: the file areas, one record per area, read from the home-node
// directory, the current one.
#ifndef GARNOVIK_HOSTDATA_FILEAREA_H_
#define GARNOVIK_HOSTDATA_FILEAREA_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "hostdata/byte_range.h"
#include "hostdata/filearea_format.h"
#include "platform/file_access.h"

namespace garnovik {

struct AreaEntry {
  char name[kAreaNameCapacity];
  uint8_t nameLength = 0;
};

// Areas 1 to count stand in slots 1 to count; slot 0 is never an area.
struct AreaTable {
  std::array<AreaEntry, kMaxAreas + 1> slot;
  int count = 0;
};

inline std::string_view areaName(const AreaEntry& area) {
  return std::string_view(area.name, area.nameLength);
}

// The area one record defines: its name, cut to the capacity; a short last
// record gives only the name characters actually read.
void decodeAreaRecord(ByteRange record, AreaEntry& area);

// Reads every area (up to 999) of the open FILEAREA.DAT into areas. Throws
// "Cannot read" on a read error.
void readAreas(InputFile& file, AreaTable& areas);

}  // namespace garnovik

#endif  // GARNOVIK_HOSTDATA_FILEAREA_H_
