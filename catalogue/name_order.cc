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

// A run that the one insertion pass orders: 2 to kSmallRun keys.
bool isShortRun(size_t n) { return n - 2 < kSmallRun - 1; }

// Runs are sorted through a scratch area when there is one (see
// sortThrough), which holds at most kScratchKeys, by this many bytes at once.
constexpr size_t kScratchKeys = size_t{1} << 18;  // 4 MiB
constexpr int kThroughBytes = 4;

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

// Name bytes b to b + 7 (b at most 11) as one number, byte b the most
// significant; zeros past the name's twelve.
uint64_t nameBytesFrom(const NameKey& key, int b) {
  const uint64_t low = uint64_t{key.low} << 32;
  if (b == 0) return key.high;
  if (b < 8) return key.high << (8 * b) | low >> (64 - 8 * b);
  return low << (8 * (b - 8));
}

// Counts the keys' name bytes b to b + kThroughBytes - 1, in one read of
// them; bytes past the name's end count as zeros. The least and greatest
// values met are read off the counts afterwards, not kept per key.
void countBytesFrom(const NameKey* a, size_t n, int b, ByteCounts (&c)[kThroughBytes]) {
  for (int j = 0; j < kThroughBytes; ++j) std::memset(c[j].count, 0, sizeof c[j].count);
  for (size_t i = 0; i < n; ++i) {
    const uint64_t bytes = nameBytesFrom(a[i], b);
    for (int j = 0; j < kThroughBytes; ++j) {
      ++c[j].count[static_cast<unsigned>(bytes >> (56 - 8 * j)) & 0xffu];
    }
  }
  for (int j = 0; j < kThroughBytes; ++j) {
    unsigned lo = 0;
    while (lo < 255 && c[j].count[lo] == 0) ++lo;
    unsigned hi = 255;
    while (hi > lo && c[j].count[hi] == 0) --hi;
    c[j].lo = lo;
    c[j].hi = hi;
  }
}

// Copies from into to, by name byte b as counted in c.
void distribute(const NameKey* from, NameKey* to, size_t n, int b, const ByteCounts& c) {
  size_t next[256];
  size_t sum = 0;
  for (unsigned d = c.lo; d <= c.hi; ++d) {
    next[d] = sum;
    sum += c.count[d];
  }
  // The byte's word and place, settled once for the pass.
  if (b < 8) {
    const int shift = 56 - 8 * b;
    for (size_t i = 0; i < n; ++i) to[next[(from[i].high >> shift) & 0xffu]++] = from[i];
  } else {
    const int shift = 24 - 8 * (b - 8);
    for (size_t i = 0; i < n; ++i) to[next[(from[i].low >> shift) & 0xffu]++] = from[i];
  }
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
    if (c.count[d] > kSmallRun) radixSort(a + at, c.count[d], b + 1, scratch);
    small |= isShortRun(c.count[d]);
    at += c.count[d];
  }
  if (small) insertionSort(a, n);
}

// Whether two keys' names agree in their first n bytes (1 to 12).
bool sameLeadingBytes(const NameKey& x, const NameKey& y, int n) {
  if (n <= 8) return ((x.high ^ y.high) >> (64 - 8 * n)) == 0;
  return x.high == y.high && ((x.low ^ y.low) >> (32 - 8 * (n - 8))) == 0;
}

// Keys that stand sorted by their names' first b bytes: each run of keys
// equal in those bytes sorted on, the long ones from byte b, the short ones
// by one insertion pass over all.
void sortRuns(NameKey* a, size_t n, int b, NameKey* scratch) {
  bool small = false;
  size_t start = 0;
  for (size_t i = 1; i <= n; ++i) {
    if (i < n && sameLeadingBytes(a[i], a[start], b)) continue;
    const size_t m = i - start;
    if (m > kSmallRun) radixSort(a + start, m, b, scratch);
    small |= isShortRun(m);
    start = i;
  }
  if (small) insertionSort(a, n);
}

// A run sorted by way of the scratch area t (room for n keys), by name bytes
// b to b + kThroughBytes - 1 at once: one stable pass a byte, the last byte
// first, each reading its keys in order (the swaps of the sort in place wait
// on one key after another, far apart in memory). A byte all keys share
// takes no pass. The runs the bytes leave are sorted further on.
void sortThrough(NameKey* a, size_t n, int b, NameKey* t) {
  ByteCounts c[kThroughBytes];
  countBytesFrom(a, n, b, c);
  NameKey* from = a;
  NameKey* to = t;
  for (int j = kThroughBytes - 1; j >= 0; --j) {
    if (c[j].lo == c[j].hi) continue;
    distribute(from, to, n, b + j, c[j]);
    std::swap(from, to);
  }
  if (from != a) std::memcpy(a, from, n * sizeof(NameKey));
  sortRuns(a, n, std::min(b + kThroughBytes, static_cast<int>(kNameCapacity)), t);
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
