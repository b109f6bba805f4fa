#include "hostdata/length_prefixed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hostdata/byte_range.h"

namespace garnovik {
namespace {

std::string copied(const std::vector<uint8_t>& bytes, size_t offset, size_t capacity) {
  char out[300];
  size_t n = copyLengthPrefixed(ByteRange{bytes.data(), bytes.size()}, offset, out, capacity);
  return std::string(out, n);
}

TEST(LengthPrefixed, LengthByteCapacityEndAndNul) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t offset;
    size_t capacity;
    std::string text;
  } cases[] = {
      {"plain", {3, 'A', 'B', 'C', 'D'}, 0, 12, "ABC"},
      {"at an offset", {9, 9, 2, 'X', 'Y'}, 2, 12, "XY"},
      {"length 0", {0, 'A'}, 0, 12, ""},
      {"length 127", {127, 'A', 'B'}, 0, 12, "AB"},
      {"length 128 is negative", {128, 'A', 'B'}, 0, 12, ""},
      {"length 255 is negative", {255, 'A', 'B'}, 0, 12, ""},
      {"cut to capacity", {5, 'A', 'B', 'C', 'D', 'E'}, 0, 3, "ABC"},
      {"cut at the bytes read", {5, 'A', 'B'}, 0, 12, "AB"},
      {"ends at NUL", {4, 'A', 0, 'B', 'C'}, 0, 12, "A"},
      {"length byte beyond the end", {1, 'A'}, 5, 12, ""},
      {"high bytes kept", {2, 0xe9, 0x80}, 0, 12, "\xe9\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(copied(c.bytes, c.offset, c.capacity), c.text) << c.name;
  }
}

// The field copy takes a whole window at once where it can. For every
// length byte, NULs at random places, every capacity up to a window, and
// fields ending just inside and just outside the bytes read, it finds the
// same text as the copy that goes byte by byte, and writes nothing past the
// capacity.
TEST(LengthPrefixed, FieldCopyMatchesTheByteCopy) {
  std::mt19937 random(1989);
  for (int round = 0; round < 20000; ++round) {
    std::vector<uint8_t> bytes(3 + kScanWindow + 4);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>('A' + random() % 26);
    for (int nul = 0; nul < static_cast<int>(random() % 3); ++nul)
      bytes[random() % bytes.size()] = 0;
    const size_t offset = random() % 3;
    bytes[offset] = static_cast<uint8_t>(round % 256);
    const size_t size = bytes.size() - random() % 8;  // the window in the bytes read, or not
    const size_t capacity = 1 + random() % kScanWindow;
    const ByteRange range{bytes.data(), size};
    char general[kScanWindow + 8];
    char field[kScanWindow + 8];
    std::memset(field, '#', sizeof field);
    const size_t n = copyLengthPrefixed(range, offset, general, capacity);
    ASSERT_EQ(copyLengthPrefixedField(range, offset, field, capacity), n) << round;
    ASSERT_EQ(std::string(field, n), std::string(general, n)) << round;
    ASSERT_EQ(field[capacity], '#') << round;
  }
}

TEST(ByteRange, LittleEndianFieldsByteExact) {
  const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x84, 0xff};
  ByteRange range{bytes, sizeof bytes};
  EXPECT_EQ(decodeU16(range, 0), 0x0201);
  EXPECT_EQ(decodeU32(range, 0), 0x84030201u);
  EXPECT_EQ(decodeI32(range, 0), static_cast<int32_t>(0x84030201u));
  EXPECT_EQ(decodeI16(range, 3), static_cast<int16_t>(0xff84));
  EXPECT_EQ(decodeI8(range, 4), -1);
  EXPECT_EQ(decodeU16(range, 4), 0x00ff);  // beyond the end reads as zero
  EXPECT_EQ(decodeU32(range, 9), 0u);
}

}  // namespace
}  // namespace garnovik
