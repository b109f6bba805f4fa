#include "catalogue/file_list.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace garnovik {
namespace {

constexpr uint32_t kEntryBlockShift = 14;
constexpr uint32_t kEntryBlockSize = 1u << kEntryBlockShift;
constexpr size_t kTextBlockSize = 256 * 1024;

// Names compare byte by byte as unsigned values, a prefix first; with the
// zero padding that is a plain comparison of the twelve bytes.
int compareNames(const FileEntry& a, const FileEntry& b) {
  return std::memcmp(a.name, b.name, kNameCapacity);
}

struct SortKey {
  uint64_t high;  // name bytes 0 to 7, the first the most significant
  uint32_t low;   // name bytes 8 to 11
  uint32_t entry;  // entries are numbered as they arrive, so this is arrival order
};

bool keyLess(const SortKey& a, const SortKey& b) {
  if (a.high != b.high) return a.high < b.high;
  if (a.low != b.low) return a.low < b.low;
  return a.entry < b.entry;
}

SortKey sortKey(const FileEntry& e, uint32_t index) {
  SortKey key;
  key.high = 0;
  for (size_t i = 0; i < 8; ++i) key.high = (key.high << 8) | static_cast<unsigned char>(e.name[i]);
  key.low = 0;
  for (size_t i = 8; i < kNameCapacity; ++i) {
    key.low = (key.low << 8) | static_cast<unsigned char>(e.name[i]);
  }
  key.entry = index;
  return key;
}

}  // namespace

FileEntry& entryAt(FileStore& store, uint32_t index) {
  return store.entryBlocks[index >> kEntryBlockShift][index & (kEntryBlockSize - 1)];
}

const FileEntry& entryAt(const FileStore& store, uint32_t index) {
  return store.entryBlocks[index >> kEntryBlockShift][index & (kEntryBlockSize - 1)];
}

uint32_t newFileEntry(FileStore& store) {
  if (store.entryCount == kNoEntry) throw std::bad_alloc();
  if ((store.entryCount & (kEntryBlockSize - 1)) == 0) {
    std::unique_ptr<FileEntry[]> block(new FileEntry[kEntryBlockSize]);
    store.entryBlocks.push_back(std::move(block));
  }
  uint32_t index = store.entryCount++;
  FileEntry& e = entryAt(store, index);
  std::memset(&e, 0, sizeof e);
  e.next = kNoEntry;
  e.prev = kNoEntry;
  return index;
}

void setEntryTexts(FileStore& store, FileEntry& entry, std::string_view description,
                   std::string_view password) {
  description = description.substr(0, kDescriptionCapacity);
  password = password.substr(0, kPasswordCapacity);
  size_t need = description.size() + password.size();
  if (store.textBlocks.empty() || store.textUsed + need > kTextBlockSize) {
    std::unique_ptr<char[]> block(new char[kTextBlockSize]);
    store.textBlocks.push_back(std::move(block));
    store.textUsed = 0;
  }
  char* at = store.textBlocks.back().get() + store.textUsed;
  std::memcpy(at, description.data(), description.size());
  std::memcpy(at + description.size(), password.data(), password.size());
  entry.text = static_cast<uint64_t>(store.textBlocks.size() - 1) * kTextBlockSize + store.textUsed;
  entry.descriptionLength = static_cast<uint8_t>(description.size());
  entry.passwordLength = static_cast<uint8_t>(password.size());
  store.textUsed += need;
}

std::string_view entryName(const FileEntry& entry) {
  return std::string_view(entry.name, entry.nameLength);
}

std::string_view entryDescription(const FileStore& store, const FileEntry& entry) {
  if (entry.descriptionLength == 0) return {};
  const char* block = store.textBlocks[entry.text / kTextBlockSize].get();
  return std::string_view(block + entry.text % kTextBlockSize, entry.descriptionLength);
}

std::string_view entryPassword(const FileStore& store, const FileEntry& entry) {
  if (entry.passwordLength == 0) return {};
  const char* block = store.textBlocks[entry.text / kTextBlockSize].get();
  return std::string_view(block + entry.text % kTextBlockSize + entry.descriptionLength,
                          entry.passwordLength);
}

FileList newFileList(FileStore& store) {
  FileList list;
  list.head = newFileEntry(store);
  entryAt(store, list.head).prev = list.head;
  return list;
}

void insertSorted(FileStore& store, FileList& list, uint32_t index) {
  FileEntry& e = entryAt(store, index);
  bool greater = list.greatest != kNoEntry && compareNames(entryAt(store, list.greatest), e) > 0;
  e.greaterAtArrival = greater ? 1 : 0;
  if (list.greatest == kNoEntry || compareNames(e, entryAt(store, list.greatest)) > 0) {
    list.greatest = index;
  }
  uint32_t before = list.last == kNoEntry ? list.head : list.last;
  entryAt(store, before).next = index;
  e.prev = before;
  e.next = kNoEntry;
  list.last = index;
  ++list.count;
  list.ordered = list.count <= 1;
}

void completeFileOrder(FileStore& store, FileList& list) {
  if (list.ordered) return;
  std::vector<SortKey> keys;
  keys.reserve(list.count);
  for (uint32_t i = entryAt(store, list.head).next; i != kNoEntry; i = entryAt(store, i).next) {
    keys.push_back(sortKey(entryAt(store, i), i));
  }
  std::sort(keys.begin(), keys.end(), keyLess);

  uint32_t previous = list.head;
  auto link = [&](uint32_t index) {
    entryAt(store, previous).next = index;
    entryAt(store, index).prev = previous;
    previous = index;
  };
  for (size_t g = 0; g < keys.size();) {
    size_t h = g + 1;
    while (h < keys.size() && keys[h].high == keys[g].high && keys[h].low == keys[g].low) ++h;
    // Every arrival after the second went first among its equals.
    for (size_t j = h; j > g + 2; --j) link(keys[j - 1].entry);
    if (h - g == 1) {
      link(keys[g].entry);
    } else {
      bool emptyName = keys[g].high == 0 && keys[g].low == 0;
      const FileEntry& second = entryAt(store, keys[g + 1].entry);
      if (!emptyName && !second.greaterAtArrival) {
        link(keys[g].entry);  // the second was appended after the first
        link(keys[g + 1].entry);
      } else {
        link(keys[g + 1].entry);
        link(keys[g].entry);
      }
    }
    g = h;
  }
  entryAt(store, previous).next = kNoEntry;
  list.last = previous;
  list.ordered = true;
}

}  // namespace garnovik
