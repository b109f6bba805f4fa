// An area's list of files, in ascending order of names once it is complete.
//
// The order is that of filing each entry by a walk from the list's head entry
// (an empty-named entry that is never printed): the walk passes every entry
// whose name is smaller than the new one, the new entry goes before the entry
// where the walk stopped, unless that is the list's last entry and its name is
// not greater, in which case the new entry is appended. That walk costs n*n
// comparisons, so filing is in two steps: insertSorted files an arrival into
// the list, recording the one fact the walk's result depends on (whether a
// greater name was in the list then), and the name order (name_order.h) puts
// every list in that order once, after the scan, by a sort.
#ifndef GARNOVIK_CATALOGUE_FILE_LIST_H_
#define GARNOVIK_CATALOGUE_FILE_LIST_H_

#include <cstdint>
#include <vector>

#include "catalogue/file_store.h"

namespace garnovik {

struct FileList {
  uint32_t head = kNoEntry;      // the head entry, which names the list in its entries
  uint32_t greatest = kNoEntry;  // the entry with the greatest name so far
  uint32_t count = 0;            // entries filed
  bool ordered = true;           // order holds every entry filed, in name order
  std::vector<uint32_t> order;   // the entries in name order, once ordered
};

inline bool isEmpty(const FileList& list) { return list.count == 0; }

// An area's empty list with its head entry; throws std::bad_alloc.
FileList newFileList(FileStore& store);

// Files an arrival: a new, filled entry joins the list, which is in name
// order again only once its order is completed. It cannot fail.
void insertSorted(FileStore& store, FileList& list, uint32_t entry);

// Names compare byte by byte as unsigned values, a prefix first: <0, 0, >0.
int compareNames(const FileEntry& a, const FileEntry& b);

}  // namespace garnovik

#endif  // GARNOVIK_CATALOGUE_FILE_LIST_H_
