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

// Puts every area's list in name order, by a radix sort, once after the
// scan: the lists' keys are gathered into one array (each block freed as it
// is read), each list's keys sorted where they land. Runs of keys up to a few megabytes go through one scratch area made
// for the sort, the largest are sorted in place (and without memory for the
// scratch area, all of them). Throws std::bad_alloc when the array cannot be
// made.
void completeAreaOrders(AreaLists& lists);

}  // namespace garnovik

#endif  // GARNOVIK_CATALOGUE_NAME_ORDER_H_
