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

// Puts the list's keys in name order, by a radix sort; it cannot fail. Runs
// of keys up to a few megabytes go through a scratch area made for the sort,
// the largest are sorted in place (and without memory for the scratch area,
// all of them).
void completeFileOrder(FileList& list);

// The same for every area's list, with one scratch area for them all.
void completeAreaOrders(AreaLists& lists);

}  // namespace garnovik

#endif  // GARNOVIK_CATALOGUE_NAME_ORDER_H_
