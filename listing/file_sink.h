// The listing file as a sink: every part goes straight to the temporary file
// of the listing output; the app commits it once the listing is complete.
#ifndef GARNOVIK_LISTING_FILE_SINK_H_
#define GARNOVIK_LISTING_FILE_SINK_H_

#include "listing/listing_sink.h"
#include "listing/listing_output.h"

namespace garnovik {

struct FileSink final : ListingSink {
  ListingOutput* out;
  explicit FileSink(ListingOutput& output) : out(&output) {}
  // Throws "Cannot write" (temporary file removed).
  void append(const char* data, size_t size) override { writeToListing(*out, data, size); }
  void flush() override {}
};

}  // namespace garnovik

#endif  // GARNOVIK_LISTING_FILE_SINK_H_
