#include "catalogue/file_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/area_lists.h"
#include "tools/store_entries.h"

namespace garnovik {
namespace {

std::string nameOf(size_t i) { return "F" + std::to_string(i) + ".ZIP"; }

// A list's keys grow in blocks that never move: what a list takes follows
// what it has kept (at most twice its keys, or a huge page more), and the
// keys come out in arrival order, and gathered into one array in the same
// order.
TEST(KeyChain, GrowsInBlocksThatNeverMoveAndGathersInOrder) {
  FileStore store;
  FileList list = newFileList(store);
  EXPECT_TRUE(isEmpty(list));
  EXPECT_EQ(keyCount(list.keys), 0u);

  const size_t count = 3 * kHugePageSize / sizeof(NameKey) + 5;
  const NameKey* firstKey = nullptr;
  for (size_t i = 0; i < count; ++i) {
    insertSorted(list, static_cast<uint32_t>(i), nameOf(i));
    if (i == 0) firstKey = list.keys.blocks.front().get();
    if (i == 0 || i == 1000 || i + 1 == count) {
      size_t room = 0;
      for (const KeyBlock& block : list.keys.blocks) {
        ASSERT_LE(block.get_deleter().bytes, kHugePageSize);
        room += block.get_deleter().bytes;
      }
      EXPECT_LE(room, 2 * (i + 1) * sizeof(NameKey) + 1024) << i;
    }
  }
  EXPECT_EQ(list.keys.blocks.front().get(), firstKey);  // no block moved
  EXPECT_GT(list.keys.blocks.size(), 3u);
  ASSERT_EQ(keyCount(list.keys), count);

  auto expectArrivalOrder = [](const std::vector<NameKey>& keys, size_t n) {
    ASSERT_EQ(keys.size(), n);
    for (size_t i = 0; i < n; ++i) {
      char name[kNameCapacity];
      ASSERT_EQ(std::string(name, keyName(keys[i], name)), nameOf(i));
      ASSERT_EQ(keyEntry(keys[i]), i);
    }
  };
  expectArrivalOrder(keysOf(list), count);
  std::vector<NameKey> gathered(count);
  gatherKeys(list.keys, gathered.data());
  EXPECT_TRUE(list.keys.blocks.empty());  // every block is freed
  EXPECT_EQ(keyCount(list.keys), count);
  expectArrivalOrder(gathered, count);
}

// Lists that keep a few keys each take a kilobyte each, whatever the
// catalogue holds, all of them from one huge page of the lists' arena.
TEST(KeyChain, SmallListsTakeAKilobyte) {
  FileStore store;
  AreaLists lists;
  createAreaLists(lists, 50, store);
  for (int a = 1; a <= 50; ++a) {
    insertSorted(lists.list[static_cast<size_t>(a)], static_cast<uint32_t>(a), nameOf(a));
  }
  for (int a = 1; a <= 50; ++a) {
    const KeyChain& keys = lists.list[static_cast<size_t>(a)].keys;
    ASSERT_EQ(keys.blocks.size(), 1u);
    EXPECT_EQ(keys.blocks.front().get_deleter().bytes, 1024u);
    EXPECT_TRUE(keys.blocks.front().get_deleter().carved);
  }
  EXPECT_EQ(lists.keyArena.blocks.size(), 1u);
}

}  // namespace
}  // namespace garnovik
