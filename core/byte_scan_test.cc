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
// and every alignment: both ways of matching agree bit for bit, and the find
// agrees with a plain loop; the same for a name's window.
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
      ASSERT_EQ(windowMatchesByWords(window, c), windowMatches(window, c)) << round;
      // The 32-bit processors' way and the 64-bit ones' agree too.
      ASSERT_EQ(wordsMatchesBy4(window, kScanWindow / 8, c), wordsMatchesBy8(window, kScanWindow / 8, c))
          << round;
      ASSERT_EQ(wordsMatchesBy4(window, kNameWindow / 8, c), wordsMatchesBy8(window, kNameWindow / 8, c))
          << round;
      ASSERT_EQ(windowHolds(window, c), windowMatches(window, c) != 0) << round;
      for (size_t n = 0; n <= kScanWindow; ++n) {
        ASSERT_EQ(findInWindow(window, n, c), plainFind(window, n, c)) << round << " " << n;
      }
      ASSERT_EQ(nameWindowMatchesByWords(window, c), nameWindowMatches(window, c)) << round;
      for (size_t n = 0; n < kNameWindow; ++n) {
        ASSERT_EQ(findInNameWindow(window, n, c), plainFind(window, n, c)) << round << " " << n;
      }
    }
  }
}

TEST(ByteScan, MatchesAtTheWindowsEnds) {
  unsigned char window[kScanWindow] = {};
  EXPECT_EQ(windowMatches(window, 0), ~uint64_t{0});
  EXPECT_EQ(windowMatches(window, 1), 0u);
  window[kScanWindow - 1] = '\n';
  EXPECT_EQ(windowMatchesByWords(window, '\n'), uint64_t{1} << 63);
  EXPECT_EQ(findInWindow(window, kScanWindow, '\n'), kScanWindow - 1);
  EXPECT_EQ(findInWindow(window, kScanWindow - 1, '\n'), kScanWindow - 1);  // past the text
  EXPECT_EQ(findInWindow(window, kScanWindow, 'x'), kScanWindow);
  EXPECT_EQ(nameWindowMatches(window, 0), 0xffffu);
  window[kNameWindow - 1] = '\n';
  EXPECT_EQ(nameWindowMatchesByWords(window, '\n'), 1u << 15);
  EXPECT_EQ(findInNameWindow(window, kNameWindow - 1, '\n'), kNameWindow - 1);  // past the name
}

}  // namespace
}  // namespace garnovik
