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

// The hint over memory already in use, aligned or not, whole huge pages or
// pieces of them, leaves every byte as it was, inside the range and around
// it: it is a hint about the pages, never a write.
TEST(Memory, HugePageHintKeepsWhatTheMemoryHolds) {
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
  for (const auto& r : ranges) adviseHugePages(block.get() + r.from, r.size);
  for (size_t i = 0; i < kSize; ++i) {
    ASSERT_EQ(block.get()[i], static_cast<unsigned char>(i * 7 + 1)) << i;
  }
}

}  // namespace
}  // namespace garnovik
