#include "catalogue/name_order.h"

#include <algorithm>
#include <vector>

namespace garnovik {
namespace {

struct SortKey {
  uint64_t high;   // name bytes 0 to 7, the first the most significant
  uint32_t low;    // name bytes 8 to 11
  uint32_t entry;  // entries are numbered as they arrive, so this is arrival order
};

bool keyLess(const SortKey& a, const SortKey& b) {
  if (a.high != b.high) return a.high < b.high;
  if (a.low != b.low) return a.low < b.low;
  return a.entry < b.entry;
}

// With the zero padding, names compare as the twelve bytes read as one
// unsigned number, the first byte the most significant.
SortKey sortKey(const FileEntry& e, uint32_t index) {
  uint64_t high = 0;
  for (size_t i = 0; i < 8; ++i) high = (high << 8) | static_cast<unsigned char>(e.name[i]);
  uint32_t low = 0;
  for (size_t i = 8; i < kNameCapacity; ++i) low = (low << 8) | static_cast<unsigned char>(e.name[i]);
  return SortKey{high, low, index};
}

// Puts one list's entries, whose keys arrived in arrival order, in name order.
void orderList(const FileStore& store, FileList& list, std::vector<SortKey>& keys) {
  std::sort(keys.begin(), keys.end(), keyLess);
  list.order.clear();
  list.order.reserve(keys.size());
  for (size_t g = 0; g < keys.size();) {
    size_t h = g + 1;
    while (h < keys.size() && keys[h].high == keys[g].high && keys[h].low == keys[g].low) ++h;
    // Every arrival after the second went first among its equals.
    for (size_t j = h; j > g + 2; --j) list.order.push_back(keys[j - 1].entry);
    if (h - g == 1) {
      list.order.push_back(keys[g].entry);
    } else {
      bool emptyName = keys[g].high == 0 && keys[g].low == 0;
      const FileEntry& second = entryAt(store, keys[g + 1].entry);
      if (!emptyName && !second.greaterAtArrival) {
        list.order.push_back(keys[g].entry);  // the second was appended after the first
        list.order.push_back(keys[g + 1].entry);
      } else {
        list.order.push_back(keys[g + 1].entry);
        list.order.push_back(keys[g].entry);
      }
    }
    g = h;
  }
  list.ordered = true;
}

}  // namespace

void completeFileOrders(FileStore& store, FileList* const* lists, size_t count) {
  // Which list, if any, each head entry leads, and each list's keys.
  constexpr uint32_t kNoList = 0xffffffffu;
  std::vector<uint32_t> listOfHead;
  std::vector<std::vector<SortKey>> keys(count);
  bool any = false;
  for (size_t l = 0; l < count; ++l) {
    FileList& list = *lists[l];
    if (list.ordered) continue;
    any = true;
    if (list.head >= listOfHead.size()) listOfHead.resize(size_t{list.head} + 1, kNoList);
    listOfHead[list.head] = static_cast<uint32_t>(l);
    keys[l].reserve(list.count);
  }
  if (!any) return;
  // Entries are numbered as they arrive, so this pass meets each list's
  // entries in arrival order.
  for (uint32_t i = 0; i < store.entryCount; ++i) {
    const FileEntry& e = entryAt(store, i);
    if (e.list >= listOfHead.size() || e.list == i) continue;  // not filed, or a head entry
    uint32_t l = listOfHead[e.list];
    if (l != kNoList) keys[l].push_back(sortKey(e, i));
  }
  for (size_t l = 0; l < count; ++l) {
    if (lists[l]->ordered) continue;
    orderList(store, *lists[l], keys[l]);
    std::vector<SortKey>().swap(keys[l]);
  }
}

void completeFileOrder(FileStore& store, FileList& list) {
  FileList* one = &list;
  completeFileOrders(store, &one, 1);
}

void completeAreaOrders(AreaLists& lists, FileStore& store) {
  std::vector<FileList*> all;
  all.reserve(static_cast<size_t>(lists.count));
  for (int a = 1; a <= lists.count; ++a) all.push_back(&lists.list[static_cast<size_t>(a)]);
  completeFileOrders(store, all.data(), all.size());
}

}  // namespace garnovik
