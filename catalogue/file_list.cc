#include "catalogue/file_list.h"

#include <cstring>

namespace garnovik {

int compareNames(const FileEntry& a, const FileEntry& b) {
  // The zero padding sorts before every byte a name holds.
  int order = std::memcmp(a.name, b.name, kNameCapacity);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

FileList newFileList(FileStore& store) {
  FileList list;
  list.head = newFileEntry(store);
  entryAt(store, list.head).list = list.head;
  return list;
}

void insertSorted(FileStore& store, FileList& list, uint32_t index) {
  FileEntry& e = entryAt(store, index);
  int order = list.greatest == kNoEntry ? 1 : compareNames(e, entryAt(store, list.greatest));
  e.greaterAtArrival = order < 0 ? 1 : 0;
  if (order > 0) list.greatest = index;
  e.list = list.head;
  ++list.count;
  list.ordered = false;
}

}  // namespace garnovik
