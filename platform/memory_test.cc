#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace garnovik {
namespace {

// Making the pages of memory that is already in use, aligned or not, whole
// huge pages or pieces of them, leaves every byte as it was, inside the range
// and around it: it is a hint about the pages, never a write.
TEST(Memory, MakingPagesKeepsWhatTheyHold) {
  constexpr size_t kSize = 3 * kHugePageSize;
  std::unique_ptr<unsigned char, void (*)(unsigned char*)> block(
      static_cast<unsigned char*>(::operator new (kSize, std::align_val_t{kBlockAlignment})),
      [](unsigned char* p) { ::operator delete (p, std::align_val_t{kBlockAlignment}); });
  for (size_t i = 0; i < kSize; ++i) block.get()[i] = static_cast<unsigned char>(i * 7 + 1);
  const struct {
    size_t from;
    size_t size;
  } ranges[] = {
      {0, kHugePageSize},                  // one whole huge page
      {100, 2 * kHugePageSize},            // unaligned, over two
      {kHugePageSize + 1, 5000},           // inside one
      {4095, kHugePageSize + 2},           // a page short of a whole one on each side
      {kHugePageSize, 2 * kHugePageSize},  // the last two
  };
  for (const auto& r : ranges) {
    makeFilledMemory(block.get() + r.from, r.size);
    prefaultMemory(block.get() + r.from, r.size);
  }
  for (size_t i = 0; i < kSize; ++i) {
    ASSERT_EQ(block.get()[i], static_cast<unsigned char>(i * 7 + 1)) << i;
  }
}

// The huge-page rule on made-up timings: how many pages of a run it makes
// huge before it turns to small pages for good.
TEST(Memory, HugePagesWhileTheyComeQuickly) {
  struct Stretch {
    size_t pages;
    double milliseconds;
  };
  const struct {
    std::string what;
    std::vector<Stretch> stretches;
    size_t huge;
  } cases[] = {
      {"all ready", {{500, 0.2}}, 500},
      {"ready, now and then a slower one",
       {{9, 0.2}, {1, 1.2}, {9, 0.2}, {1, 1.4}, {80, 0.3}},
       100},
      {"none ready: the first one tells", {{1, 5.0}, {99, 0.2}}, 1},
      // However many were ready before, two slow ones spend the cap.
      {"ready ones used up after 20", {{20, 0.2}, {80, 4.4}}, 22},
      {"ready ones used up after 2000", {{2000, 0.2}, {80, 4.4}}, 2002},
      // Each of these costs 0.9 ms more than small pages would: the cap and
      // the slack last six.
      {"then slightly slow ones", {{300, 0.2}, {80, 1.5}}, 307},
      {"a slow one at the start, then ready ones", {{1, 2.0}, {50, 0.2}, {1, 4.0}, {8, 0.2}}, 60},
  };
  for (const auto& c : cases) {
    HugePageRule rule;
    size_t huge = 0;
    for (const Stretch& s : c.stretches) {
      for (size_t i = 0; i < s.pages && !rule.slow; ++i) {
        countHugePage(rule, s.milliseconds / 1000);
        ++huge;
      }
    }
    EXPECT_EQ(huge, c.huge) << c.what;
  }
}

}  // namespace
}  // namespace garnovik
