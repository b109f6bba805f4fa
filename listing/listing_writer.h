// The listing: a centred title line with today's date, a rule, the files of
// every area that has any, in name order under the area's heading (no
// headings in combined mode), in the short or the long layout, a closing rule
// and the credit line, which ends the file without a line break.
#ifndef GARNOVIK_LISTING_LISTING_WRITER_H_
#define GARNOVIK_LISTING_LISTING_WRITER_H_

#include "catalogue/file_list.h"
#include "config/config.h"
#include "hostdata/areas.h"
#include "platform/date.h"
#include "platform/listing_output.h"

namespace garnovik {

struct ListingJob {
  const ConfigValues* config = nullptr;
  CalendarDate today;
  bool combined = false;
  const AreaTable* areas = nullptr;
  const FileStore* store = nullptr;  // every list's order complete
};

// Writes the whole listing into out's buffer, flushing it as it fills, and
// prints one "Processing Area" line on the console per area it lists.
void writeListing(const ListingJob& job, ListingOutput& out);

// K in the short layout: the size in thousands of bytes, truncated, and 1 when
// below 1.
int32_t sizeInThousands(int32_t size);

}  // namespace garnovik

#endif  // GARNOVIK_LISTING_LISTING_WRITER_H_
