#include "listing/listing_writer.h"

#include <gtest/gtest.h>

#include <climits>

namespace garnovik {
namespace {

TEST(ListingWriter, SizesInThousandsOfBytes) {
  struct Case {
    int32_t size;
    int32_t k;
  } cases[] = {
      {0, 1},
      {999, 1},
      {1999, 1},
      {2000, 2},
      {1234567, 1234},
      {-1, 1},
      {-32768999, 1},
      {-2000000000, 1},
      {32767999, 32767},
      // Past what a 16-bit K could hold: a 40 MB file is 40000K, not 1K.
      {40000000, 40000},
      {INT32_MAX, 2147483},
  };
  for (const Case& c : cases) EXPECT_EQ(sizeInThousands(c.size), c.k) << c.size;
}

}  // namespace
}  // namespace garnovik
