// Where every listed file's entry and texts live for the whole run: each
// entry followed by its texts (description, then password) in blocks of one
// huge page each, the entry referred to by index (its place in the blocks, in
// steps of four bytes). A store holds entries of one kind, which it records:
// FileEntry, or ShortEntry for a listing that shows only a file's name, K
// and description. Readers get entries through withStoreKind, so that none
// can read an entry as the other kind. Nothing is freed before the end of
// the run.
//
// Each list fills chunks of its own, carved from the blocks as it grows (a
// chain): a list's entries stand close together, and each entry's texts right
// behind it, so that the walk of one list in name order stays within a small
// part of memory and meets a file's fields and description at one place.
// Within a chain, a later arrival has a greater index.
#ifndef GARNOVIK_CATALOGUE_FILE_STORE_H_
#define GARNOVIK_CATALOGUE_FILE_STORE_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "core/byte_scan.h"
#include "hostdata/catalogue_record.h"
#include "platform/memory.h"

namespace garnovik {

constexpr uint32_t kNoEntry = 0xffffffffu;
// Entries are numbered below this, so that a list's key can carry one more bit.
constexpr uint32_t kMaxEntries = 0x80000000u;
constexpr uint64_t kStoreLimit = uint64_t{1} << 32;  // the blocks' room

// A listed file's fields; its name is kept in its list's key (file_list.h).
// Its texts stand right behind it in the store.
struct FileEntry {
  int32_t size;
  uint16_t date;  // days since 1 January 1900
  uint16_t flags;
  int16_t downloads;
  uint8_t descriptionLength;
  uint8_t passwordLength;
};

// K in the short layout: the size in thousands of bytes, truncated, and 1 when
// below 1.
inline int32_t sizeInThousands(int32_t size) {
  const int32_t k = size / 1000;
  return k < 1 ? 1 : k;
}

// A file's entry in the short layout, which shows nothing else of it but its
// name and description: a third of a FileEntry, a word a file. Its
// description stands right behind it, as a FileEntry's texts do.
struct ShortEntry {
  uint32_t sizeInThousands : 26;
  uint32_t descriptionLength : 6;
};
static_assert(sizeof(ShortEntry) == 4, "a word a file");
static_assert(2147483647 / 1000 < (1 << 26) && kDescriptionCapacity < (1 << 6),
              "a short entry holds every K and every description's length");

// The blocks, of one huge page each. Entries stand on multiples of
// kEntryStep, which their index counts.
constexpr size_t kBlockSize = kHugePageSize;
constexpr size_t kEntryStep = 4;
static_assert(alignof(FileEntry) <= kEntryStep && sizeof(FileEntry) % kEntryStep == 0 &&
                  alignof(ShortEntry) <= kEntryStep && sizeof(ShortEntry) % kEntryStep == 0,
              "entries stand on their steps");

struct alignas(kBlockAlignment) StoreBlock {
  char bytes[kBlockSize];
};

// A list's chunks, growing from a kilobyte to 64 KiB, so that a small list
// takes little room and a large one few chunks: the free room left in the
// last chunk (in places in the blocks), and how large that chunk was (the
// next is twice as large).
struct StoreChain {
  uint64_t next = 0;
  uint64_t end = 0;
  uint32_t size = 0;  // 0 before the first
};

enum class StoreKind : uint8_t { kFile, kShort };  // FileEntry, ShortEntry

struct FileStore {
  std::vector<std::unique_ptr<StoreBlock>> blocks;
  uint64_t top = 0;  // places below this are carved
  uint32_t entryCount = 0;
  StoreKind kind = StoreKind::kFile;  // the kind of every entry, set before the first
};

// Every entry's index is below this.
inline uint64_t entryIndexLimit(const FileStore& store) { return store.top / kEntryStep; }

inline char* storePlace(FileStore& store, uint64_t place) {
  return store.blocks[place / kBlockSize]->bytes + place % kBlockSize;
}
inline const char* storePlace(const FileStore& store, uint64_t place) {
  return store.blocks[place / kBlockSize]->bytes + place % kBlockSize;
}

// Where entry index stands, for a walk to fetch it ahead of its use.
inline const char* entryPlace(const FileStore& store, uint32_t index) {
  return storePlace(store, uint64_t{index} * kEntryStep);
}

// An entry of kind Entry, as the tag that withStoreKind hands over.
template <typename E>
struct EntryType {
  using Entry = E;
};

template <typename Entry>
constexpr StoreKind kindOf(EntryType<Entry>);
template <>
constexpr StoreKind kindOf(EntryType<FileEntry>) {
  return StoreKind::kFile;
}
template <>
constexpr StoreKind kindOf(EntryType<ShortEntry>) {
  return StoreKind::kShort;
}

// Calls visit(EntryType<Entry>{}) with the store's own kind of entry.
template <typename Visit>
inline void withStoreKind(const FileStore& store, Visit&& visit) {
  if (store.kind == StoreKind::kShort) {
    visit(EntryType<ShortEntry>{});
  } else {
    visit(EntryType<FileEntry>{});
  }
}

// The entry at index, of the kind the type names: that of withStoreKind, or
// of the maker that set the store's kind.
template <typename Entry>
inline const Entry& entryAt(const FileStore& store, uint32_t index, EntryType<Entry> type) {
  assert(store.kind == kindOf(type));
  (void)type;
  return *std::launder(reinterpret_cast<const Entry*>(entryPlace(store, index)));
}

// Each entry gets room for itself and texts of full capacity in its chunk, so
// that a reader may also take a whole scan window from a description's start.
constexpr size_t kMostText = kDescriptionCapacity + kPasswordCapacity;
constexpr size_t kMostEntry = sizeof(FileEntry) + kMostText;
static_assert(kMostText >= kScanWindow, "a description's window stands in its chunk");

// A chain's next chunk, once its last has no room for another entry. Throws
// std::bad_alloc, also once the blocks fill kStoreLimit.
void carveChunk(FileStore& store, StoreChain& chain);

// Room taken for a new entry: its index, and where it stands, its texts
// right behind it (an entry and its texts stand in one chunk, so in one
// block).
struct EntryRoom {
  uint32_t index;
  char* at;
};

// Room for a new entry of entrySize bytes at the end of the chain, with room
// behind it for texts of full capacity; throws std::bad_alloc, also once the
// blocks fill kStoreLimit.
inline EntryRoom takeEntryRoom(FileStore& store, StoreChain& chain, size_t entrySize) {
  if (chain.next + kMostEntry > chain.end) carveChunk(store, chain);
  const uint64_t place = chain.next;
  chain.next += entrySize;
  ++store.entryCount;
  return EntryRoom{static_cast<uint32_t>(place / kEntryStep), storePlace(store, place)};
}

// A new entry at the end of the chain with every field cleared and no texts;
// throws std::bad_alloc, also once the blocks fill kStoreLimit.
inline uint32_t newFileEntry(FileStore& store, StoreChain& chain) {
  const EntryRoom room = takeEntryRoom(store, chain, sizeof(FileEntry));
  new (room.at) FileEntry{};
  return room.index;
}

// Once an entry's texts are copied into the room behind it (taken with it,
// for a description and a password of full capacity), how much of it they
// took. Moves the chain past texts of taken bytes, to the next entry's step.
inline void passEntryTexts(StoreChain& chain, size_t taken) {
  chain.next += (taken + kEntryStep - 1) / kEntryStep * kEntryStep;
}
inline void keepEntryTexts(StoreChain& chain, FileEntry& entry, size_t descriptionLength,
                           size_t passwordLength) {
  entry.descriptionLength = static_cast<uint8_t>(descriptionLength);
  entry.passwordLength = static_cast<uint8_t>(passwordLength);
  passEntryTexts(chain, descriptionLength + passwordLength);
}

// The same for a short entry's description.
inline void keepShortEntryText(StoreChain& chain, ShortEntry& entry, size_t descriptionLength) {
  entry.descriptionLength = static_cast<uint32_t>(descriptionLength);
  passEntryTexts(chain, descriptionLength);
}

// The texts behind an entry in the store.
inline const char* entryTexts(const FileEntry& entry) {
  return reinterpret_cast<const char*>(&entry) + sizeof(FileEntry);
}
inline std::string_view entryDescription(const FileEntry& entry) {
  return std::string_view(entryTexts(entry), entry.descriptionLength);
}
inline std::string_view entryDescription(const ShortEntry& entry) {
  return std::string_view(reinterpret_cast<const char*>(&entry) + sizeof(ShortEntry),
                          entry.descriptionLength);
}
inline std::string_view entryPassword(const FileEntry& entry) {
  return std::string_view(entryTexts(entry) + entry.descriptionLength, entry.passwordLength);
}

}  // namespace garnovik

#endif  // GARNOVIK_CATALOGUE_FILE_STORE_H_
