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
// (name_order.h) sorts every list's keys once, after the scan.
//
// A key holds the file's name, so the name order is a sort of the keys alone,
// and which entry holds its other fields.
#ifndef GARNOVIK_CATALOGUE_FILE_LIST_H_
#define GARNOVIK_CATALOGUE_FILE_LIST_H_

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>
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

// One stretch of memory, reserved once the catalogue's size is known, from
// which the lists' key arrays take their room: a few huge pages where the
// system has them, where room for each list apart would take thousands of
// small pages; its pages are made only as keys are written into it, so what
// a run keeps resident follows what it selects. An array that outgrows its room moves to new room in the
// stretch while that lasts, then to the heap; the room it leaves is not used
// again.
struct KeyRoom {
  char* bytes = nullptr;
  size_t size = 0;
  size_t used = 0;

  KeyRoom() = default;
  KeyRoom(const KeyRoom&) = delete;
  KeyRoom& operator=(const KeyRoom&) = delete;
  ~KeyRoom();
};

// Makes the room, of at least size bytes; throws std::bad_alloc.
void makeKeyRoom(KeyRoom& room, size_t size);
// Room for bytes from the stretch, or null when it is not made or too full.
void* takeKeyRoom(KeyRoom& room, size_t bytes);
inline bool inKeyRoom(const KeyRoom& room, const void* p) {
  const auto at = reinterpret_cast<uintptr_t>(p);
  const auto start = reinterpret_cast<uintptr_t>(room.bytes);
  return room.bytes != nullptr && at >= start && at - start < room.size;
}

// Key arrays of 8 MiB and more (the one list of the combined mode) stand in
// aligned blocks advised as huge pages, as the store's blocks are:
// the combined mode reserves room for the whole catalogue, which it fills,
// sorts and reads in order. Smaller ones take their room from the key room
// they were made with, if any and while it lasts, else from the heap.
template <typename T>
struct BlockAllocator {
  using value_type = T;
  using propagate_on_container_copy_assignment = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  KeyRoom* room = nullptr;

  BlockAllocator() = default;
  explicit BlockAllocator(KeyRoom* keyRoom) : room(keyRoom) {}
  template <typename U>
  explicit BlockAllocator(const BlockAllocator<U>& other) : room(other.room) {}
  static constexpr size_t kLarge = size_t{8} << 20;
  T* allocate(size_t n) {
    size_t bytes = n * sizeof(T);
    if (bytes < kLarge) {
      void* p = room != nullptr ? takeKeyRoom(*room, bytes) : nullptr;
      return static_cast<T*>(p != nullptr ? p : ::operator new(bytes));
    }
    void* p = ::operator new (bytes, std::align_val_t{kBlockAlignment});
    adviseHugePages(p, bytes);
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) {
    if (n * sizeof(T) < kLarge) {
      if (room == nullptr || !inKeyRoom(*room, p)) ::operator delete(p);
    } else {
      ::operator delete (p, std::align_val_t{kBlockAlignment});
    }
  }
  template <typename U>
  bool operator==(const BlockAllocator<U>& other) const {
    return room == other.room;
  }
  template <typename U>
  bool operator!=(const BlockAllocator<U>& other) const {
    return room != other.room;
  }
};

using KeyArray = std::vector<NameKey, BlockAllocator<NameKey>>;

struct FileList {
  uint32_t head = kNoEntry;   // the head entry, made with the list
  NameKey greatest{0, 0, 0};  // the greatest name filed so far
  bool ordered = true;        // keys are in name order
  KeyArray keys;              // in arrival order while filing, in name order once ordered
  StoreChain chain;           // where the list's entries and texts are stored
};

inline bool isEmpty(const FileList& list) { return list.keys.empty(); }

// An area's empty list with its head entry, its keys to take their room from
// room (if not null), which must outlive the list; throws std::bad_alloc.
FileList newFileList(FileStore& store, KeyRoom* room = nullptr);

// Files an arrival: the new, filled entry with its name joins the list, which
// is in name order again only once its order is completed. The order tells
// arrivals of equal names apart by their entries' indices, which must grow
// with arrival: a list's entries are made in one chain (the list's own).
// Throws std::bad_alloc.
void insertSorted(FileList& list, uint32_t entry, std::string_view name);

// The same for an arrival whose key is made (its tie-break bit clear).
inline void insertSorted(FileList& list, NameKey key) {
  bool greaterThere = false;
  if (list.keys.empty() || key.high > list.greatest.high ||
      (key.high == list.greatest.high && key.low > list.greatest.low)) {
    list.greatest = key;
  } else if (!sameName(key, list.greatest)) {
    greaterThere = true;
  }
  // Written field by field into its place: a key made whole first would
  // take a trip through the stack.
  NameKey& filed = list.keys.emplace_back();
  filed.high = key.high;
  filed.low = key.low;
  filed.tag = key.tag | (greaterThere ? 1u : 0u);
  list.ordered = false;
}

}  // namespace garnovik

#endif  // GARNOVIK_CATALOGUE_FILE_LIST_H_
