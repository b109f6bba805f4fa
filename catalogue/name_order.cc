#include "catalogue/name_order.h"

#include <algorithm>
#include <vector>

namespace garnovik {
namespace {

// Names, then arrival: every key differs from every other.
bool keyLess(const NameKey& a, const NameKey& b) {
  if (a.high != b.high) return a.high < b.high;
  if (a.low != b.low) return a.low < b.low;
  return a.tag < b.tag;
}

// Byte b (0 to 11) of the name.
unsigned nameByte(const NameKey& key, int b) {
  return b < 8 ? static_cast<unsigned>(key.high >> (56 - 8 * b)) & 0xffu
               : static_cast<unsigned>(key.low >> (24 - 8 * (b - 8))) & 0xffu;
}

void insertionSort(NameKey* a, size_t n) {
  for (size_t i = 1; i < n; ++i) {
    NameKey v = a[i];
    size_t j = i;
    for (; j > 0 && keyLess(v, a[j - 1]); --j) a[j] = a[j - 1];
    a[j] = v;
  }
}

constexpr size_t kSmallRun = 32;

// A most-significant-byte-first radix sort in place (the American flag
// sort), from name byte b on; runs of equal names end sorted by arrival.
void radixSort(NameKey* a, size_t n, int b) {
  for (;;) {
    if (n <= kSmallRun) {
      insertionSort(a, n);
      return;
    }
    if (b == static_cast<int>(kNameCapacity)) {  // one name: by arrival
      std::sort(a, a + n, keyLess);
      return;
    }
    size_t count[256] = {};
    for (size_t i = 0; i < n; ++i) ++count[nameByte(a[i], b)];
    if (count[nameByte(a[0], b)] == n) {  // one byte value here: the next byte
      ++b;
      continue;
    }
    size_t start[257];
    start[0] = 0;
    for (unsigned d = 0; d < 256; ++d) start[d + 1] = start[d] + count[d];
    size_t next[256];
    for (unsigned d = 0; d < 256; ++d) next[d] = start[d];
    for (unsigned d = 0; d < 256; ++d) {
      while (next[d] < start[d + 1]) {
        NameKey v = a[next[d]];
        unsigned dv = nameByte(v, b);
        while (dv != d) {  // carry v to its bucket, taking what stood there
          std::swap(v, a[next[dv]++]);
          dv = nameByte(v, b);
        }
        a[next[d]++] = v;
      }
    }
    for (unsigned d = 0; d < 256; ++d) {
      if (count[d] > 1) radixSort(a + start[d], count[d], b + 1);
    }
    return;
  }
}

// Puts one list's keys, which arrived in arrival order, in name order.
void orderList(FileList& list) {
  KeyArray& keys = list.keys;
  radixSort(keys.data(), keys.size(), 0);
  for (size_t g = 0; g < keys.size();) {
    size_t h = g + 1;
    while (h < keys.size() && sameName(keys[h], keys[g])) ++h;
    if (h - g > 1) {
      // Every arrival after the second went first among its equals; the
      // second went after the first when it met no greater name (an empty
      // name always goes first).
      std::reverse(keys.begin() + static_cast<std::ptrdiff_t>(g),
                   keys.begin() + static_cast<std::ptrdiff_t>(h));
      bool emptyName = keys[g].high == 0 && keys[g].low == 0;
      const NameKey& second = keys[h - 2];
      if (!emptyName && !greaterAtArrival(second)) std::swap(keys[h - 2], keys[h - 1]);
    }
    g = h;
  }
  list.ordered = true;
}

}  // namespace

void completeFileOrder(FileList& list) {
  if (!list.ordered) orderList(list);
}

void completeAreaOrders(AreaLists& lists) {
  for (int a = 1; a <= lists.count; ++a) completeFileOrder(lists.list[static_cast<size_t>(a)]);
}

}  // namespace garnovik
