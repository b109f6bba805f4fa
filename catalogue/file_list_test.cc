#include "catalogue/file_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "catalogue/area_lists.h"

namespace garnovik {
namespace {

std::string nameOf(size_t i) { return "F" + std::to_string(i) + ".ZIP"; }

// The lists' arrays take their room from the key room, each on cache lines of
// its own; one that outgrows the whole room moves to the heap with its keys,
// and later takers still get room from what the room has left. Under the sanitizers, an
// array in the room handed to the heap's delete fails the test.
TEST(KeyRoom, ArraysTakeRoomFromItAndLeaveItWhenTheyOutgrowIt) {
  FileStore store;
  AreaLists lists;
  createAreaLists(lists, 3, store);
  EXPECT_EQ(lists.list[1].keys.capacity(), 0u);  // no room is taken before it is made

  makeKeyRoom(lists.keyRoom, 3 * 100 * sizeof(NameKey) + 3 * 64);
  EXPECT_EQ(lists.keyRoom.size % kHugePageSize, 0u);
  for (int a = 1; a <= 2; ++a) lists.list[static_cast<size_t>(a)].keys.reserve(100);
  const NameKey* first = lists.list[1].keys.data();
  const NameKey* second = lists.list[2].keys.data();
  EXPECT_TRUE(inKeyRoom(lists.keyRoom, first));
  EXPECT_TRUE(inKeyRoom(lists.keyRoom, second));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 64, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 64, 0u);
  EXPECT_GE(reinterpret_cast<uintptr_t>(second), reinterpret_cast<uintptr_t>(first + 100));

  FileList& grown = lists.list[1];
  const size_t count = kHugePageSize / sizeof(NameKey) + 1;
  for (size_t i = 0; i < count; ++i) insertSorted(grown, static_cast<uint32_t>(i), nameOf(i));
  EXPECT_FALSE(inKeyRoom(lists.keyRoom, grown.keys.data()));
  ASSERT_EQ(grown.keys.size(), count);
  for (size_t i = 0; i < count; ++i) {
    char name[kNameCapacity];
    ASSERT_EQ(std::string(name, keyName(grown.keys[i], name)), nameOf(i));
    ASSERT_EQ(keyEntry(grown.keys[i]), i);
  }

  // More than the room has left comes from the heap; what fits, from the room.
  lists.list[3].keys.reserve(lists.keyRoom.size / sizeof(NameKey));
  EXPECT_FALSE(inKeyRoom(lists.keyRoom, lists.list[3].keys.data()));
  FileList late = newFileList(store, &lists.keyRoom);
  late.keys.reserve(10);
  EXPECT_TRUE(inKeyRoom(lists.keyRoom, late.keys.data()));
}

TEST(KeyRoom, ListsWithoutRoomUseTheHeap) {
  FileStore store;
  KeyRoom room;  // never made
  FileList list = newFileList(store, &room);
  list.keys.reserve(10);
  EXPECT_NE(list.keys.data(), nullptr);
  EXPECT_FALSE(inKeyRoom(room, list.keys.data()));
  EXPECT_EQ(takeKeyRoom(room, 16), nullptr);
}

}  // namespace
}  // namespace garnovik
