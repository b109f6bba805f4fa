// The name order of every list, built once after the scan by a sort, with
// the tie rules of filing by a walk from the head entry. Stated as rules:
// names ascend by unsigned byte value, a prefix before the longer name; among
// equal non-empty names the second to arrive goes after the first when, at
// its arrival, no greater name was in the list, and before it otherwise;
// every later arrival goes first among its equals; an empty name always goes
// first.
#ifndef GARNOVIK_CATALOGUE_NAME_ORDER_H_
#define GARNOVIK_CATALOGUE_NAME_ORDER_H_

#include "catalogue/area_lists.h"
#include "catalogue/file_list.h"

namespace garnovik {

// Makes the room that ordering one list takes: an array for as many keys as
// the longest list holds, and the sort's scratch area. Once after the scan,
// before anything is written; throws std::bad_alloc.
void prepareAreaOrders(AreaLists& lists);

// Area a's keys in name order, keyCount(list.keys) of them: the list's keys
// gathered into the prepared array (each block freed as it is read) and
// sorted there by a radix sort, runs of up to a few megabytes through the
// scratch area (without memory for it, in place). The next list's ordering
// reuses the array, so lists are ordered one at a time, each once, as they
// are written: the array stays as small as the longest list, and warm. Makes
// nothing when the room was prepared.
const NameKey* orderAreaList(AreaLists& lists, int a);

}  // namespace garnovik

#endif  // GARNOVIK_CATALOGUE_NAME_ORDER_H_
