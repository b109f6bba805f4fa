#include "catalogue/name_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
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

// The runs it is given are mostly in order already: a key that stands
// where it belongs is only looked at.
void insertionSort(NameKey* a, size_t n) {
  for (size_t i = 1; i < n; ++i) {
    if (!keyLess(a[i], a[i - 1])) continue;
    const NameKey v = a[i];
    size_t j = i;
    do {
      a[j] = a[j - 1];
      --j;
    } while (j > 0 && keyLess(v, a[j - 1]));
    a[j] = v;
  }
}

constexpr size_t kSmallRun = 32;

// Runs are sorted through a scratch area when there is one (see
// sortThrough), which holds at most kScratchKeys; runs of this many keys and
// more go there and back by two bytes, shorter ones by one.
constexpr size_t kThroughRun = 1024;
constexpr size_t kScratchKeys = size_t{1} << 18;  // 4 MiB

struct ByteCounts {
  uint32_t count[256];
  unsigned lo;  // the least byte value met
  unsigned hi;  // the greatest
};

// Counts the keys' name byte b. Names use few byte values: the loops over
// them go from the least value met to the greatest only.
void countBytes(const NameKey* a, size_t n, int b, ByteCounts& c) {
  std::memset(c.count, 0, sizeof c.count);
  unsigned lo = 255;
  unsigned hi = 0;
  for (size_t i = 0; i < n; ++i) {
    unsigned d = nameByte(a[i], b);
    ++c.count[d];
    lo = d < lo ? d : lo;
    hi = d > hi ? d : hi;
  }
  c.lo = lo;
  c.hi = hi;
}

// Copies from into to, by name byte b as counted in c.
void distribute(const NameKey* from, NameKey* to, size_t n, int b, const ByteCounts& c) {
  size_t next[256];
  size_t sum = 0;
  for (unsigned d = c.lo; d <= c.hi; ++d) {
    next[d] = sum;
    sum += c.count[d];
  }
  for (size_t i = 0; i < n; ++i) to[next[nameByte(from[i], b)]++] = from[i];
}

void radixSort(NameKey* a, size_t n, int b, NameKey* scratch);

// Sorts the buckets of a run that stands split by name byte b, as counted in
// c: the large ones from byte b + 1 on, then all the small ones at once by
// one insertion pass over the whole run. There a key only moves within its
// own bucket (of at most kSmallRun keys) and a sorted key not at all, so the
// pass costs little more than a look at every key, and far less than a call
// for each small bucket, of which a deep level has thousands of one or two
// keys. The scratch area, if any, is free for them: no bucket is longer than
// the free stretch at its start.
void sortBuckets(NameKey* a, size_t n, int b, const ByteCounts& c, NameKey* scratch) {
  size_t at = 0;
  bool small = false;
  for (unsigned d = c.lo; d <= c.hi; ++d) {
    if (c.count[d] > kSmallRun) {
      radixSort(a + at, c.count[d], b + 1, scratch);
    } else if (c.count[d] > 1) {
      small = true;
    }
    at += c.count[d];
  }
  if (small) insertionSort(a, n);
}

// A run sorted by way of the scratch area t (room for n keys): the keys go
// to t by byte b and, bucket by bucket, come back by byte b + 1, each pass
// reading its keys in order; the swaps of the sort in place wait on one key
// after another, far apart in memory. The buckets they make are sorted
// further on.
void sortThrough(NameKey* a, size_t n, int b, NameKey* t) {
  ByteCounts c;
  countBytes(a, n, b, c);
  distribute(a, t, n, b, c);
  if (n < kThroughRun) {
    // A short run: back at once, and its buckets sorted where they stand.
    std::memcpy(a, t, n * sizeof(NameKey));
    sortBuckets(a, n, b, c, t);
    return;
  }
  size_t at = 0;
  for (unsigned d = c.lo; d <= c.hi; ++d) {
    const size_t m = c.count[d];
    if (m == 0) continue;
    // Once a bucket is back in a, t is free up to its end: the later buckets
    // stand after it.
    if (m <= kSmallRun || b + 1 == static_cast<int>(kNameCapacity)) {
      std::memcpy(a + at, t + at, m * sizeof(NameKey));
      radixSort(a + at, m, b + 1, nullptr);
    } else {
      ByteCounts c1;
      countBytes(t + at, m, b + 1, c1);
      distribute(t + at, a + at, m, b + 1, c1);
      sortBuckets(a + at, m, b + 1, c1, t);
    }
    at += m;
  }
}

// A most-significant-byte-first radix sort in place (the American flag
// sort), from name byte b on; runs of equal names end sorted by arrival.
// With a scratch area (room for n keys, and for at most kScratchKeys), runs
// that fit it are sorted through it.
void radixSort(NameKey* a, size_t n, int b, NameKey* scratch) {
  for (;;) {
    if (n <= kSmallRun) {
      insertionSort(a, n);
      return;
    }
    if (b == static_cast<int>(kNameCapacity)) {  // one name: by arrival
      std::sort(a, a + n, keyLess);
      return;
    }
    if (scratch != nullptr && n <= kScratchKeys) {
      sortThrough(a, n, b, scratch);
      return;
    }
    ByteCounts c;
    countBytes(a, n, b, c);
    if (c.lo == c.hi) {  // one byte value here: the next byte
      ++b;
      continue;
    }
    size_t start[257];
    start[c.lo] = 0;
    for (unsigned d = c.lo; d <= c.hi; ++d) start[d + 1] = start[d] + c.count[d];
    size_t next[256];
    for (unsigned d = c.lo; d <= c.hi; ++d) next[d] = start[d];
    for (unsigned d = c.lo; d <= c.hi; ++d) {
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
    sortBuckets(a, n, b, c, scratch);
    return;
  }
}

// Room for the scratch area of runs of up to n keys; null when there is no
// memory for it (the sort then works in place only).
std::unique_ptr<NameKey[]> newScratch(size_t n) {
  if (n <= kSmallRun) return nullptr;
  return std::unique_ptr<NameKey[]>(new (std::nothrow)
                                        NameKey[n < kScratchKeys ? n : kScratchKeys]);
}

// Puts n keys, gathered in arrival order, in name order.
void orderKeys(NameKey* keys, size_t n, NameKey* scratch) {
  radixSort(keys, n, 0, scratch);
  for (size_t g = 1; g < n; ++g) {
    if (!sameName(keys[g], keys[g - 1])) continue;
    // A run of equal names from g - 1 on.
    const size_t first = g - 1;
    size_t h = g + 1;
    while (h < n && sameName(keys[h], keys[first])) ++h;
    // Every arrival after the second went first among its equals; the
    // second went after the first when it met no greater name (an empty
    // name always goes first).
    std::reverse(keys + first, keys + h);
    bool emptyName = keys[first].high == 0 && keys[first].low == 0;
    const NameKey& second = keys[h - 2];
    if (!emptyName && !greaterAtArrival(second)) std::swap(keys[h - 2], keys[h - 1]);
    g = h;
  }
}

// How many keys the prepared room holds.
size_t orderRoomKeys(const AreaLists& lists) {
  return lists.orderRoom ? lists.orderRoom.get_deleter().bytes / sizeof(NameKey) : 0;
}

}  // namespace

void prepareAreaOrders(AreaLists& lists) {
  size_t most = 0;
  for (int a = 1; a <= lists.count; ++a) {
    const size_t n = keyCount(lists.list[static_cast<size_t>(a)].keys);
    most = n > most ? n : most;
  }
  if (most <= orderRoomKeys(lists)) return;
  lists.orderRoom.reset();  // before the larger one is made
  lists.orderRoom = newKeyBlock(most);
  lists.orderScratch = newScratch(most);
}

const NameKey* orderAreaList(AreaLists& lists, int a) {
  FileList& list = lists.list[static_cast<size_t>(a)];
  const size_t n = keyCount(list.keys);
  if (n > orderRoomKeys(lists)) prepareAreaOrders(lists);
  NameKey* keys = lists.orderRoom.get();
  if (n == 0) return keys;
  gatherKeys(list.keys, keys);
  orderKeys(keys, n, lists.orderScratch.get());
  return keys;
}

}  // namespace garnovik
