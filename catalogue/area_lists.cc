/*
 * Readies one empty list per area in turn; count grows with each, so it covers finished lists
 * only.
 */
#include "catalogue/area_lists.h"

namespace garnovik {

void createAreaLists(AreaLists& lists, int count, FileStore& store) {
  for (int a = 1; a <= count; ++a) {
    FileList& list = lists.list[static_cast<size_t>(a)];
    list = newFileList(store);
    list.keys.arena = &lists.keyArena;
    lists.count = a;
  }
}

}  // namespace garnovik
