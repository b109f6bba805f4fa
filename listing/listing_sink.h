// Where the writer's text goes: a sink takes the listing in parts, in order.
// The listing file is one sink (file_sink.h); a string is another, for tests.
#ifndef GARNOVIK_LISTING_LISTING_SINK_H_
#define GARNOVIK_LISTING_LISTING_SINK_H_

#include <cstddef>
#include <string>

namespace garnovik {

struct ListingSink {
  // The next part of the listing.
  virtual void append(const char* data, size_t size) = 0;
  // The listing is complete: nothing more will be appended.
  virtual void flush() = 0;

 protected:
  ~ListingSink() = default;
};

// Keeps the listing in memory.
struct StringSink final : ListingSink {
  std::string text;
  bool flushed = false;
  void append(const char* data, size_t size) override { text.append(data, size); }
  void flush() override { flushed = true; }
};

}  // namespace garnovik

#endif  // GARNOVIK_LISTING_LISTING_SINK_H_
