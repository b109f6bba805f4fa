// Where every listed file's entry and texts live for the whole run: entries
// in fixed blocks, referred to by index in the order they arrived, and their
// texts (description, then password) in text blocks. Nothing is freed before
// the end of the run.
#ifndef GARNOVIK_CATALOGUE_FILE_STORE_H_
#define GARNOVIK_CATALOGUE_FILE_STORE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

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

struct alignas(kBlockAlignment) EntryBlock {
  FileEntry entries[kEntriesPerBlock];
};

struct alignas(kBlockAlignment) TextBlock {
  char bytes[kTextBlockSize];
};

struct FileStore {
  std::vector<std::unique_ptr<EntryBlock>> entryBlocks;
  uint32_t entryCount = 0;
  std::vector<std::unique_ptr<TextBlock>> textBlocks;
  size_t textUsed = 0;  // bytes used in the last text block
};

FileEntry& entryAt(FileStore& store, uint32_t index);
const FileEntry& entryAt(const FileStore& store, uint32_t index);

// A new entry with every field cleared; throws std::bad_alloc, also once
// kMaxEntries entries are made.
uint32_t newFileEntry(FileStore& store);

// Stores an entry's description and password (cut to their capacities).
// Throws std::bad_alloc, also once the texts fill 4 GiB.
void setEntryTexts(FileStore& store, FileEntry& entry, std::string_view description,
                   std::string_view password);

// The same in two steps, for a caller that copies the texts straight into
// the store: room for a description and a password of full capacity, then
// how much of it the entry's texts took.
char* entryTextSpace(FileStore& store);
void keepEntryTexts(FileStore& store, FileEntry& entry, size_t descriptionLength,
                    size_t passwordLength);

std::string_view entryDescription(const FileStore& store, const FileEntry& entry);
std::string_view entryPassword(const FileStore& store, const FileEntry& entry);

}  // namespace garnovik

#endif  // GARNOVIK_CATALOGUE_FILE_STORE_H_
