// Where every listed file's entry and texts live for the whole run: entries
// in fixed blocks, referred to by index, and their texts (description, then
// password) in text blocks. Nothing is freed before the end of the run.
//
// Each list fills chunks of its own, carved from the blocks as it grows (a
// chain): a list's entries and texts stand close together, so that the walk
// of one list in name order stays within a small part of memory. Within a
// chain, a later arrival has a greater index.
#ifndef GARNOVIK_CATALOGUE_FILE_STORE_H_
#define GARNOVIK_CATALOGUE_FILE_STORE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/byte_scan.h"
#include "platform/memory.h"

namespace garnovik {

constexpr uint16_t FLAG_PASSWORD_FILTER = 0x0008;
constexpr uint16_t FLAG_OFFLINE = 0x0040;

constexpr size_t kNameCapacity = 12;
constexpr size_t kPasswordCapacity = 14;
constexpr size_t kDescriptionCapacity = 60;

constexpr uint32_t kNoEntry = 0xffffffffu;
// Entries are numbered below this, so that a list's key can carry one more bit.
constexpr uint32_t kMaxEntries = 0x80000000u;

// A listed file's fields; its name is kept in its list's key (file_list.h).
struct FileEntry {
  uint32_t text;  // where the description, then the password, stand in the text blocks
  int32_t size;
  uint16_t date;  // days since 1 January 1900
  uint16_t flags;
  int16_t downloads;
  uint8_t descriptionLength;
  uint8_t passwordLength;
};

// Entries and texts are kept in blocks of one huge page each.
constexpr size_t kEntriesPerBlock = kHugePageSize / sizeof(FileEntry);
constexpr size_t kTextBlockSize = kHugePageSize;

static_assert(sizeof(FileEntry) * kEntriesPerBlock == kHugePageSize,
              "an entry block is a huge page");

struct alignas(kBlockAlignment) EntryBlock {
  FileEntry entries[kEntriesPerBlock];
};

struct alignas(kBlockAlignment) TextBlock {
  char bytes[kTextBlockSize];
};

// The free room left in a chain's last chunk of entries (counted in entry
// indices) or of texts (in text positions, as FileEntry::text counts them),
// and how large that chunk was: the next is twice as large, up to 64 KiB.
struct StoreChunk {
  uint64_t next = 0;
  uint64_t end = 0;
  uint32_t size = 0;  // 0 before the first
};

// A list's chunks, growing from a kilobyte to 64 KiB, so that a small list
// takes little room and a large one few chunks.
struct StoreChain {
  StoreChunk entries;
  StoreChunk texts;
};

struct FileStore {
  std::vector<std::unique_ptr<EntryBlock>> entryBlocks;
  uint64_t entryTop = 0;  // entry indices below this are carved
  uint32_t entryCount = 0;
  std::vector<std::unique_ptr<TextBlock>> textBlocks;
  uint64_t textTop = 0;  // text positions below this are carved
  StoreChain chain;      // for entries that belong to no list's chain
};

inline FileEntry& entryAt(FileStore& store, uint32_t index) {
  return store.entryBlocks[index / kEntriesPerBlock]->entries[index % kEntriesPerBlock];
}
inline const FileEntry& entryAt(const FileStore& store, uint32_t index) {
  return store.entryBlocks[index / kEntriesPerBlock]->entries[index % kEntriesPerBlock];
}

// A chain's next chunk of entries, or of texts, once its last is used up.
// Throw std::bad_alloc, also once the entry indices reach kMaxEntries or the
// texts fill 4 GiB.
void carveEntries(FileStore& store, StoreChain& chain);
void carveTexts(FileStore& store, StoreChain& chain);

// A new entry in the chain with every field cleared; throws std::bad_alloc,
// also once the indices reach kMaxEntries.
inline uint32_t newFileEntry(FileStore& store, StoreChain& chain) {
  if (chain.entries.next == chain.entries.end) carveEntries(store, chain);
  const uint32_t index = static_cast<uint32_t>(chain.entries.next++);
  ++store.entryCount;
  entryAt(store, index) = FileEntry{};
  return index;
}
inline uint32_t newFileEntry(FileStore& store) { return newFileEntry(store, store.chain); }

// Stores an entry's description and password (cut to their capacities) in
// the store's own chain. Throws std::bad_alloc, also once the texts fill
// 4 GiB.
void setEntryTexts(FileStore& store, FileEntry& entry, std::string_view description,
                   std::string_view password);

// The same in two steps, for a caller that copies the texts straight into
// the store: room in the chain for a description and a password of full
// capacity, then how much of it the entry's texts took.
// Each entry's texts get room for this much in their chunk, so a reader may
// take a whole scan window from a description's start.
constexpr size_t kMostText = kDescriptionCapacity + kPasswordCapacity;
static_assert(kMostText >= kScanWindow, "a description's window stands in its chunk");
inline char* entryTextSpace(FileStore& store, StoreChain& chain) {
  StoreChunk& texts = chain.texts;
  if (texts.next + kMostText > texts.end) carveTexts(store, chain);
  return store.textBlocks[texts.next / kTextBlockSize]->bytes + texts.next % kTextBlockSize;
}
inline void keepEntryTexts(StoreChain& chain, FileEntry& entry, size_t descriptionLength,
                           size_t passwordLength) {
  entry.text = static_cast<uint32_t>(chain.texts.next);
  entry.descriptionLength = static_cast<uint8_t>(descriptionLength);
  entry.passwordLength = static_cast<uint8_t>(passwordLength);
  chain.texts.next += descriptionLength + passwordLength;
}

inline std::string_view entryDescription(const FileStore& store, const FileEntry& entry) {
  if (entry.descriptionLength == 0) return {};
  const char* block = store.textBlocks[entry.text / kTextBlockSize]->bytes;
  return std::string_view(block + entry.text % kTextBlockSize, entry.descriptionLength);
}
inline std::string_view entryPassword(const FileStore& store, const FileEntry& entry) {
  if (entry.passwordLength == 0) return {};
  const char* block = store.textBlocks[entry.text / kTextBlockSize]->bytes;
  return std::string_view(block + entry.text % kTextBlockSize + entry.descriptionLength,
                          entry.passwordLength);
}

}  // namespace garnovik

#endif  // GARNOVIK_CATALOGUE_FILE_STORE_H_
