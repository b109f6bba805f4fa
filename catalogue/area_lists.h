// One list of files per area, by area number: slots 1 to count are areas 1
// to count of FILEAREA.DAT (slot 0 is never an area).
#ifndef GARNOVIK_CATALOGUE_AREA_LISTS_H_
#define GARNOVIK_CATALOGUE_AREA_LISTS_H_

#include <array>

#include "catalogue/file_list.h"
#include "hostdata/filearea_format.h"

namespace garnovik {

struct AreaLists {
  KeyRoom keyRoom;  // first, so that it outlives the lists' arrays in it
  std::array<FileList, kMaxAreas + 1> list;
  int count = 0;
};

// Gives areas 1 to count an empty list each, whose keys take their room from
// the lists' key room once it is made; throws std::bad_alloc.
void createAreaLists(AreaLists& lists, int count, FileStore& store);

}  // namespace garnovik

#endif  // GARNOVIK_CATALOGUE_AREA_LISTS_H_
