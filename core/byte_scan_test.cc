#include "core/byte_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace garnovik {
namespace {

size_t plainFind(const unsigned char* p, size_t n, unsigned char c) {
  for (size_t i = 0; i < n; ++i) {
    if (p[i] == c) return i;
  }
  return n;
}

// Windows of a few byte values, the sought ones among them, at every length
// and every alignment: each search agrees with a plain loop, for a text's
// window and a name's.
TEST(ByteScan, FindsTheFirstMatchWithinTheLength) {
  const unsigned char alphabet[] = {0, '\n', 'a', 0x7f, 0x80, 0xff, 0x0b, 0x09};
  const unsigned char sought[] = {0, '\n', 0xff};
  std::mt19937 random(1989);
  unsigned char buffer[kScanWindow + 16];
  for (int round = 0; round < 4000; ++round) {
    // Most rounds have few matches, so that late and missing ones are met.
    const unsigned rare = round % 4 == 0 ? 2 : 40;
    for (unsigned char& b : buffer) {
      b = random() % rare == 0 ? alphabet[random() % sizeof alphabet] : 'x';
    }
    const unsigned char* window = buffer + round % 16;
    for (unsigned char c : sought) {
      ASSERT_EQ(windowHolds(window, c), plainFind(window, kScanWindow, c) != kScanWindow) << round;
      for (size_t n = 0; n <= kScanWindow; ++n) {
        ASSERT_EQ(findInWindow(window, n, c), plainFind(window, n, c)) << round << " " << n;
      }
      for (size_t n = 0; n < kNameWindow; ++n) {
        ASSERT_EQ(findInNameWindow(window, n, c), plainFind(window, n, c)) << round << " " << n;
        ASSERT_EQ(nameWindowHolds(window, n, c), plainFind(window, n, c) != n) << round << " " << n;
      }
    }
  }
}

TEST(ByteScan, MatchesAtTheWindowsEnds) {
  unsigned char window[kScanWindow] = {};
  EXPECT_TRUE(windowHolds(window, 0));
  EXPECT_FALSE(windowHolds(window, 1));
  window[kScanWindow - 1] = '\n';
  EXPECT_TRUE(windowHolds(window, '\n'));
  EXPECT_EQ(findInWindow(window, kScanWindow, '\n'), kScanWindow - 1);
  EXPECT_EQ(findInWindow(window, kScanWindow - 1, '\n'), kScanWindow - 1);  // past the text
  EXPECT_EQ(findInWindow(window, kScanWindow, 'x'), kScanWindow);
  window[kNameWindow - 1] = '\n';
  EXPECT_EQ(findInNameWindow(window, kNameWindow - 1, '\n'), kNameWindow - 1);  // past the name
  EXPECT_FALSE(nameWindowHolds(window, kNameWindow - 1, '\n'));
  window[11] = '\n';
  EXPECT_TRUE(nameWindowHolds(window, 12, '\n'));
  EXPECT_FALSE(nameWindowHolds(window, 11, '\n'));
}

// Which bytes of a word are zero, exactly: a zero byte beside 0x01 or 0x80
// is not taken for another.
TEST(ByteScan, ZeroBytesOfAWord) {
  EXPECT_EQ(zeroBytes(uint64_t{0}), 0x8080808080808080ull);
  EXPECT_EQ(zeroBytes(uint64_t{0x0100ff8000017f00ull}), 0x0080000080000080ull);
  EXPECT_EQ(zeroBytes(uint32_t{0x00010080u}), 0x80008000u);
  EXPECT_EQ(zeroBytes(~uint64_t{0}), 0u);
}

}  // namespace
}  // namespace garnovik
