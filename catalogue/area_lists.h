// One list of files per area, by area number: slots 1 to count are areas 1
// to count of FILEAREA.DAT (slot 0 is never an area).
#ifndef GARNOVIK_CATALOGUE_AREA_LISTS_H_
#define GARNOVIK_CATALOGUE_AREA_LISTS_H_

#include <array>
#include <memory>

#include "catalogue/file_list.h"
#include "hostdata/filearea.h"

namespace garnovik {

struct AreaLists {
  KeyArena keyArena;  // first, so that it outlives the lists' blocks in it
  std::array<FileList, kMaxAreas + 1> list;
  int count = 0;
  // Where one list at a time is put in name order (name_order.h).
  KeyBlock orderRoom;
  std::unique_ptr<NameKey[]> orderScratch;
};

// Gives areas 1 to count an empty list each; throws std::bad_alloc.
void createAreaLists(AreaLists& lists, int count, FileStore& store);

}  // namespace garnovik

#endif  // GARNOVIK_CATALOGUE_AREA_LISTS_H_
