#include "catalogue/area_lists.h"

namespace garnovik {

void createAreaLists(AreaLists& lists, int count, FileStore& store) {
  for (int a = 1; a <= count; ++a) {
    lists.list[static_cast<size_t>(a)] = newFileList(store);
    lists.count = a;
  }
}

}  // namespace garnovik
