// The file areas of FILEAREA.DAT and the catalogue's place from MAKEWILD.DAT,
// both read from the home-node directory, the current one.
#ifndef GARNOVIK_HOSTDATA_AREAS_H_
#define GARNOVIK_HOSTDATA_AREAS_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/file_list.h"
#include "hostdata/filearea_format.h"
#include "platform/file_access.h"

namespace garnovik {

struct AreaEntry {
  char name[kAreaNameCapacity];
  uint8_t nameLength = 0;
  FileList files;
};

// Areas 1 to count stand in slots 1 to count; slot 0 is never an area.
struct AreaTable {
  std::array<AreaEntry, kMaxAreas + 1> slot;
  int count = 0;
};

inline std::string_view areaName(const AreaEntry& area) {
  return std::string_view(area.name, area.nameLength);
}

// Reads every area (up to 999) and gives each an empty list. Throws "Cannot
// open FILEAREA.DAT" and, when no memory is left for a list, "Error 159".
void loadAreas(AreaTable& areas, FileStore& store, InputIdentities* inputs = nullptr);

// Puts every area's list in name order, once the catalogue is read. Throws
// std::bad_alloc.
void completeAreaOrders(AreaTable& areas, FileStore& store);

// The catalogue's DOS path: the directory text of MAKEWILD.DAT followed
// directly by ALLFILES.DAT. Throws "Cannot open MAKEWILD.DAT".
std::string locateCatalogue(InputIdentities* inputs = nullptr);

}  // namespace garnovik

#endif  // GARNOVIK_HOSTDATA_AREAS_H_
