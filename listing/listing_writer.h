// The listing: a centred title line with today's date, a rule, the files of
// every area that has any, in name order under the area's heading (no
// headings in combined mode), in the short or the long layout, a closing rule
// and the credit line, which ends the file without a line break.
#ifndef GARNOVIK_LISTING_LISTING_WRITER_H_
#define GARNOVIK_LISTING_LISTING_WRITER_H_

#include <cstdint>
#include <string_view>

#include "catalogue/area_lists.h"
#include "catalogue/file_store.h"
#include "config/config.h"
#include "hostdata/filearea.h"
#include "listing/listing_sink.h"
#include "platform/date.h"

namespace garnovik {

// Told of each area as its files begin.
using ListingProgress = void (*)(void* context, int area, std::string_view name);

struct ListingJob {
  const ConfigValues* config = nullptr;
  CalendarDate today;
  bool combined = false;
  const AreaTable* areas = nullptr;    // the names
  AreaLists* lists = nullptr;          // each put in name order as it is written;
                                       // its order room prepared
  const FileStore* store = nullptr;    // short entries in the short layout, else FileEntries
  ListingProgress progress = nullptr;  // may be null
  void* progressContext = nullptr;
};

// The writer hands the sink parts of about this size.
constexpr size_t kListingPartSize = 1 << 20;

// Formats the whole listing into the sink, then flushes it; tells progress
// of each area it lists.
void writeListing(const ListingJob& job, ListingSink& sink);

}  // namespace garnovik

#endif  // GARNOVIK_LISTING_LISTING_WRITER_H_
