#include "catalogue/file_list.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace garnovik {
namespace {

struct SortKey {
  uint64_t high;   // name bytes 0 to 7, the first the most significant
  uint32_t low;    // name bytes 8 to 11
  uint32_t entry;  // entries are numbered as they arrive, so this is arrival order
};

bool keyLess(const SortKey& a, const SortKey& b) {
  if (a.high != b.high) return a.high < b.high;
  if (a.low != b.low) return a.low < b.low;
  return a.entry < b.entry;
}

// Names compare byte by byte as unsigned values, a prefix first; with the
// zero padding that is a comparison of the twelve bytes read as one number,
// the first byte the most significant.
uint64_t nameHigh(const FileEntry& e) {
  uint64_t v = 0;
  for (size_t i = 0; i < 8; ++i) v = (v << 8) | static_cast<unsigned char>(e.name[i]);
  return v;
}

uint32_t nameLow(const FileEntry& e) {
  uint32_t v = 0;
  for (size_t i = 8; i < kNameCapacity; ++i) v = (v << 8) | static_cast<unsigned char>(e.name[i]);
  return v;
}

int compareNames(const FileEntry& a, const FileEntry& b) {
  uint64_t ah = nameHigh(a), bh = nameHigh(b);
  if (ah != bh) return ah < bh ? -1 : 1;
  uint32_t al = nameLow(a), bl = nameLow(b);
  if (al != bl) return al < bl ? -1 : 1;
  return 0;
}

SortKey sortKey(const FileEntry& e, uint32_t index) {
  return SortKey{nameHigh(e), nameLow(e), index};
}

}  // namespace

FileEntry& entryAt(FileStore& store, uint32_t index) {
  return store.entryBlocks[index / kEntriesPerBlock]->entries[index % kEntriesPerBlock];
}

const FileEntry& entryAt(const FileStore& store, uint32_t index) {
  return store.entryBlocks[index / kEntriesPerBlock]->entries[index % kEntriesPerBlock];
}

uint32_t newFileEntry(FileStore& store) {
  if (store.entryCount == kNoEntry) throw std::bad_alloc();
  if (store.entryCount % kEntriesPerBlock == 0) {
    std::unique_ptr<EntryBlock> block(new EntryBlock);
    adviseHugePages(block.get(), sizeof(EntryBlock));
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
    std::unique_ptr<TextBlock> block(new TextBlock);
    adviseHugePages(block.get(), sizeof(TextBlock));
    store.textBlocks.push_back(std::move(block));
    store.textUsed = 0;
  }
  char* at = store.textBlocks.back()->bytes + store.textUsed;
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
  const char* block = store.textBlocks[entry.text / kTextBlockSize]->bytes;
  return std::string_view(block + entry.text % kTextBlockSize, entry.descriptionLength);
}

std::string_view entryPassword(const FileStore& store, const FileEntry& entry) {
  if (entry.passwordLength == 0) return {};
  const char* block = store.textBlocks[entry.text / kTextBlockSize]->bytes;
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
  int order = list.greatest == kNoEntry ? 1 : compareNames(e, entryAt(store, list.greatest));
  e.greaterAtArrival = order < 0 ? 1 : 0;
  if (order > 0) list.greatest = index;
  e.prev = list.head;
  e.next = kNoEntry;
  ++list.count;
  list.ordered = false;
}

namespace {

// Links one list's entries, whose keys arrived in arrival order, in name order.
void linkInOrder(FileStore& store, FileList& list, std::vector<SortKey>& keys) {
  std::sort(keys.begin(), keys.end(),
            [](const SortKey& a, const SortKey& b) { return keyLess(a, b); });
  uint32_t previous = list.head;
  list.order.clear();
  list.order.reserve(keys.size());
  auto link = [&](uint32_t index) {
    entryAt(store, previous).next = index;
    entryAt(store, index).prev = previous;
    previous = index;
    list.order.push_back(index);
  };
  for (size_t g = 0; g < keys.size();) {
    // The links are written in name order, far from arrival order: fetch the
    // entries ahead of the writes.
    if (g + 16 < keys.size()) prefetchForWrite(&entryAt(store, keys[g + 16].entry));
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
  list.ordered = true;
}

}  // namespace

void completeFileOrders(FileStore& store, FileList* const* lists, size_t count) {
  // Which list, if any, each head entry leads, and each list's keys.
  constexpr uint32_t kNoList = 0xffffffffu;
  std::vector<uint32_t> listOfHead;
  std::vector<std::vector<SortKey>> keys(count);
  bool any = false;
  for (size_t l = 0; l < count; ++l) {
    FileList& list = *lists[l];
    if (list.ordered) continue;
    any = true;
    if (list.head >= listOfHead.size()) listOfHead.resize(size_t{list.head} + 1, kNoList);
    listOfHead[list.head] = static_cast<uint32_t>(l);
    keys[l].reserve(list.count);
  }
  if (!any) return;
  // Entries are numbered as they arrive, so this pass meets each list's
  // entries in arrival order.
  for (uint32_t i = 0; i < store.entryCount; ++i) {
    const FileEntry& e = entryAt(store, i);
    if (e.prev >= listOfHead.size() || e.prev == i) continue;  // not filed, or a head entry
    uint32_t l = listOfHead[e.prev];
    if (l != kNoList) keys[l].push_back(sortKey(e, i));
  }
  for (size_t l = 0; l < count; ++l) {
    if (lists[l]->ordered) continue;
    linkInOrder(store, *lists[l], keys[l]);
    std::vector<SortKey>().swap(keys[l]);
  }
}

void completeFileOrder(FileStore& store, FileList& list) {
  FileList* one = &list;
  completeFileOrders(store, &one, 1);
}

}  // namespace garnovik
