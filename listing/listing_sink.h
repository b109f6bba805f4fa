// Where the writer's text goes: a sink takes the listing in parts, in order.
// The listing file is the program's one sink (file_sink.h).
#ifndef GARNOVIK_LISTING_LISTING_SINK_H_
#define GARNOVIK_LISTING_LISTING_SINK_H_

#include <cstddef>

namespace garnovik {

struct ListingSink {
  // The next part of the listing.
  virtual void append(const char* data, size_t size) = 0;
  // The listing is complete: nothing more will be appended.
  virtual void flush() = 0;

 protected:
  ~ListingSink() = default;
};

}  // namespace garnovik

#endif  // GARNOVIK_LISTING_LISTING_SINK_H_
