// An area's list of files, in ascending order of names once it is complete.
//
// The order is that of filing each entry by a walk from the list's head entry
// (an empty-named entry that is never printed): the walk passes every entry
// whose name is smaller than the new one, the new entry goes before the entry
// where the walk stopped, unless that is the list's last entry and its name is
// not greater, in which case the new entry is appended. That walk costs n*n
// comparisons, so filing is in two steps: insertSorted files an arrival,
// appending its key to the list with the one fact the walk's result depends
// on (whether a greater name was in the list then), and the name order
// (name_order.h) sorts each list's keys once, after the scan, as it is written.
//
// A key holds the file's name, so the name order is a sort of the keys alone,
// and which entry holds its other fields.
#ifndef GARNOVIK_CATALOGUE_FILE_LIST_H_
#define GARNOVIK_CATALOGUE_FILE_LIST_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "catalogue/file_store.h"
#include "platform/memory.h"

namespace garnovik {

struct NameKey {
  uint64_t high;  // name bytes 0 to 7, the first the most significant; zero-padded
  uint32_t low;   // name bytes 8 to 11
  uint32_t tag;   // the entry's index shifted left by one, and whether a greater
                  // name was in the list when it was filed
};

inline uint32_t keyEntry(const NameKey& key) { return key.tag >> 1; }
inline bool greaterAtArrival(const NameKey& key) { return (key.tag & 1) != 0; }
inline bool sameName(const NameKey& a, const NameKey& b) {
  return a.high == b.high && a.low == b.low;
}

// The key of a name of up to twelve bytes (more are cut) and an entry. With
// the zero padding, names compare byte by byte as unsigned values, a prefix
// first, as the two numbers do.
NameKey makeNameKey(std::string_view name, uint32_t entry);

// The key of the twelve bytes at bytes (all of them there to read), as they
// are: no cut at a NUL. The bytes as big-endian numbers, so that they
// compare as the name does.
inline NameKey packNameKey(const uint8_t* bytes, uint32_t entry) {
  const uint64_t high =
      static_cast<uint64_t>(bytes[0]) << 56 | static_cast<uint64_t>(bytes[1]) << 48 |
      static_cast<uint64_t>(bytes[2]) << 40 | static_cast<uint64_t>(bytes[3]) << 32 |
      static_cast<uint64_t>(bytes[4]) << 24 | static_cast<uint64_t>(bytes[5]) << 16 |
      static_cast<uint64_t>(bytes[6]) << 8 | static_cast<uint64_t>(bytes[7]);
  const uint32_t low = static_cast<uint32_t>(bytes[8]) << 24 |
                       static_cast<uint32_t>(bytes[9]) << 16 |
                       static_cast<uint32_t>(bytes[10]) << 8 | static_cast<uint32_t>(bytes[11]);
  return NameKey{high, low, entry << 1};
}

// The bits of a key's two numbers that hold a name's first n bytes (n at most
// kNameCapacity).
struct NameMask {
  uint64_t high;
  uint32_t low;
};

constexpr NameMask nameMask(size_t n) {
  return NameMask{n >= 8 ? ~uint64_t{0} : ~(~uint64_t{0} >> (8 * n)),
                  n <= 8 ? 0u : static_cast<uint32_t>(~(~uint64_t{0} >> (8 * (n - 8))) >> 32)};
}

// The name a key holds: its bytes up to the padding, in out; returns the length.
size_t keyName(const NameKey& key, char (&out)[kNameCapacity]);

// A list's keys while it is filed: a chain of blocks that never move, so
// that the room a list takes follows what it has kept. The blocks double from
// a kilobyte to 64 KiB, then stay at 64 KiB, carved from the lists' shared
// key arena. Ordering a list gathers its chain's keys into one array,
// freeing each block as it is read.
struct KeyBlockFree {
  size_t bytes = 0;
  bool carved = false;  // from a key arena, which frees it
  void operator()(NameKey* keys) const;
};
using KeyBlock = std::unique_ptr<NameKey, KeyBlockFree>;

// Room for the lists' smaller key blocks, carved from blocks of one huge
// page each: fifty lists growing at once fill a few huge pages rather than
// thousands of small ones, each of which costs the run a page fault. A
// carved block's pages go back to the system once its keys are gathered; the
// arena's blocks go with the arena.
struct KeyArena {
  std::vector<std::unique_ptr<StoreBlock>> blocks;
  size_t used = kBlockSize;  // of the last block
};

// A block of room for n keys, carved from arena when there is one and the
// block is smaller than a huge page; throws std::bad_alloc. A block of a huge
// page or more is aligned on one and advised as huge pages.
KeyBlock newKeyBlock(size_t n, KeyArena* arena = nullptr);

struct KeyChain {
  KeyArena* arena = nullptr;  // where the smaller blocks come from, if any
  std::vector<KeyBlock> blocks;
  NameKey* next = nullptr;  // the room left in the last block
  NameKey* end = nullptr;
  size_t before = 0;        // keys in the blocks before the last, or gathered
};

inline size_t keyCount(const KeyChain& chain) {
  return chain.before +
         (chain.blocks.empty() ? 0 : static_cast<size_t>(chain.next - chain.blocks.back().get()));
}

// The keys in block b of the chain: every block is full but the last.
inline size_t keysInBlock(const KeyChain& chain, size_t b) {
  return b + 1 < chain.blocks.size() ? chain.blocks[b].get_deleter().bytes / sizeof(NameKey)
                                     : static_cast<size_t>(chain.next - chain.blocks[b].get());
}

// Adds a block behind the last, once that is full; throws std::bad_alloc.
void growKeyChain(KeyChain& chain);

// Copies the chain's keys, in order, to to (room for keyCount of them),
// freeing each block once it is copied; the chain then holds no block but
// still counts its keys.
void gatherKeys(KeyChain& chain, NameKey* to);

struct FileList {
  uint32_t head = kNoEntry;   // the head entry, made with the list
  NameKey greatest{0, 0, 0};  // the greatest name filed so far
  KeyChain keys;              // in arrival order
  StoreChain chain;           // where the list's entries and texts are stored
};

inline bool isEmpty(const FileList& list) {
  return list.keys.blocks.empty() && list.keys.before == 0;
}

// An area's empty list with its head entry; throws std::bad_alloc.
FileList newFileList(FileStore& store);

// Files an arrival: the new, filled entry with its name joins the list, which
// is put in name order only once the list is ordered. The order tells
// arrivals of equal names apart by their entries' indices, which must grow
// with arrival: a list's entries are made in one chain (the list's own).
// Throws std::bad_alloc.
void insertSorted(FileList& list, uint32_t entry, std::string_view name);

// The same for an arrival whose key is made (its tie-break bit clear).
inline void insertSorted(FileList& list, NameKey key) {
  bool greaterThere = false;
  if (list.keys.blocks.empty() || key.high > list.greatest.high ||
      (key.high == list.greatest.high && key.low > list.greatest.low)) {
    list.greatest = key;
  } else if (!sameName(key, list.greatest)) {
    greaterThere = true;
  }
  // Written field by field into its place: a key made whole first would
  // take a trip through the stack.
  if (list.keys.next == list.keys.end) growKeyChain(list.keys);
  NameKey& filed = *list.keys.next++;
  filed.high = key.high;
  filed.low = key.low;
  filed.tag = key.tag | (greaterThere ? 1u : 0u);
}

}  // namespace garnovik

#endif  // GARNOVIK_CATALOGUE_FILE_LIST_H_
