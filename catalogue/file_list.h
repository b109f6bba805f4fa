// The files the listing shows: one FileEntry per listed file, kept in one
// FileList per area, in ascending order of names.
//
// The order is that of filing each entry by a walk from the list's head entry
// (an empty-named entry that is never printed): the walk passes every entry
// whose name is smaller than the new one, the new entry goes before the entry
// where the walk stopped, unless that is the list's last entry and its name is
// not greater, in which case the new entry is appended. Stated as rules: names
// ascend by unsigned byte value, a prefix before the longer name; among equal
// non-empty names the second to arrive goes after the first when, at its
// arrival, no greater name is in the list, and before it otherwise; every
// later arrival goes first among its equals; an empty name always goes first.
//
// That walk costs n*n comparisons. Here insertSorted only records the arrival
// (with the one fact the walk's result depends on: whether a greater name was
// in the list then) and completeFileOrders builds the same order once, after
// the scan, by a sort: n log n in all. Until then an entry's prev link names
// its list's head entry, so one sequential pass over the store finds every
// list's entries without chasing links.
//
// Entries live in one FileStore for the whole run, in fixed blocks, and refer
// to each other by index; their texts sit in the store's text blocks. Nothing
// is freed before the end of the run.
#ifndef GARNOVIK_CATALOGUE_FILE_LIST_H_
#define GARNOVIK_CATALOGUE_FILE_LIST_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/huge_pages.h"

namespace garnovik {

constexpr uint16_t FLAG_PASSWORD_FILTER = 0x0008;
constexpr uint16_t FLAG_OFFLINE = 0x0040;

constexpr size_t kNameCapacity = 12;
constexpr size_t kPasswordCapacity = 14;
constexpr size_t kDescriptionCapacity = 60;

constexpr uint32_t kNoEntry = 0xffffffffu;

struct FileEntry {
  char name[kNameCapacity];  // zero-padded: names hold no NUL, so the padding sorts first
  uint8_t nameLength;
  uint8_t descriptionLength;
  uint8_t passwordLength;
  uint8_t greaterAtArrival;  // a greater name was in the list when this entry was filed
  uint16_t date;             // days since 1 January 1900
  uint16_t flags;
  int16_t downloads;
  int32_t size;
  uint32_t next;  // the following entry, or kNoEntry
  uint32_t prev;  // the preceding entry, or the head entry (before the order is
                  // complete: the list's head entry)
  uint64_t text;  // where the description, then the password, stand in the text blocks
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

struct FileList {
  uint32_t head = kNoEntry;
  uint32_t greatest = kNoEntry;  // the entry with the greatest name so far
  uint32_t count = 0;
  bool ordered = true;  // the links hold the name order
  // The entries in name order, beside the links: a walk that knows the
  // entries ahead can fetch them from memory ahead of their use.
  std::vector<uint32_t> order;
};

inline bool isEmpty(const FileList& list) { return list.count == 0; }

FileEntry& entryAt(FileStore& store, uint32_t index);
const FileEntry& entryAt(const FileStore& store, uint32_t index);

// A new entry with every field cleared; throws std::bad_alloc.
uint32_t newFileEntry(FileStore& store);

// Stores an entry's description and password (cut to their capacities).
// Throws std::bad_alloc.
void setEntryTexts(FileStore& store, FileEntry& entry, std::string_view description,
                   std::string_view password);

std::string_view entryName(const FileEntry& entry);
std::string_view entryDescription(const FileStore& store, const FileEntry& entry);
std::string_view entryPassword(const FileStore& store, const FileEntry& entry);

// An area's list with its head entry; throws std::bad_alloc.
FileList newFileList(FileStore& store);

// Files a new, filled entry into the list. It cannot fail. Every entry is filed
// before its list's order is completed.
void insertSorted(FileStore& store, FileList& list, uint32_t entry);

// Links the entries of every given list in name order, in one pass over the
// store; throws std::bad_alloc. After it a list is walked from its head along
// the next links.
void completeFileOrders(FileStore& store, FileList* const* lists, size_t count);

// The same for one list.
void completeFileOrder(FileStore& store, FileList& list);

// The first entry of an ordered list, or kNoEntry.
inline uint32_t firstEntry(const FileStore& store, const FileList& list) {
  return entryAt(store, list.head).next;
}

}  // namespace garnovik

#endif  // GARNOVIK_CATALOGUE_FILE_LIST_H_
