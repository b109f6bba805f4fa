// For tests: entries made in a store the way the record selection makes
// them, with their fields and texts given directly.
#ifndef GARNOVIK_TOOLS_STORE_ENTRIES_H_
#define GARNOVIK_TOOLS_STORE_ENTRIES_H_

#include <cstring>
#include <string_view>
#include <vector>

#include "catalogue/area_lists.h"
#include "catalogue/file_list.h"
#include "catalogue/file_store.h"
#include "catalogue/name_order.h"

namespace garnovik {

// A FileEntry with fields as given (its text lengths set from the texts, cut
// to their capacities), at the end of chain.
inline uint32_t addFileEntry(FileStore& store, StoreChain& chain, FileEntry fields,
                             std::string_view description, std::string_view password) {
  description = description.substr(0, kDescriptionCapacity);
  password = password.substr(0, kPasswordCapacity);
  const EntryRoom room = takeEntryRoom(store, chain, sizeof(FileEntry));
  FileEntry& e = *new (room.at) FileEntry(fields);
  char* texts = room.at + sizeof(FileEntry);
  if (!description.empty()) std::memcpy(texts, description.data(), description.size());
  if (!password.empty()) std::memcpy(texts + description.size(), password.data(), password.size());
  keepEntryTexts(chain, e, description.size(), password.size());
  return room.index;
}

// A ShortEntry of a file of size bytes with its description (cut to its
// capacity), at the end of chain.
inline uint32_t addShortEntry(FileStore& store, StoreChain& chain, int32_t size,
                              std::string_view description) {
  description = description.substr(0, kDescriptionCapacity);
  const EntryRoom room = takeEntryRoom(store, chain, sizeof(ShortEntry));
  ShortEntry& e =
      *new (room.at) ShortEntry{static_cast<uint32_t>(sizeInThousands(size)), 0};
  if (!description.empty()) {
    std::memcpy(room.at + sizeof(ShortEntry), description.data(), description.size());
  }
  keepShortEntryText(chain, e, description.size());
  return room.index;
}

// The entry at index of a store of that kind.
inline const FileEntry& entryAt(const FileStore& store, uint32_t index) {
  return entryAt(store, index, EntryType<FileEntry>{});
}
inline const ShortEntry& shortEntryAt(const FileStore& store, uint32_t index) {
  return entryAt(store, index, EntryType<ShortEntry>{});
}

// A list's keys in arrival order, while it is filed: the chain's blocks in
// turn, each full but the last.
inline std::vector<NameKey> keysOf(const FileList& list) {
  std::vector<NameKey> keys;
  const KeyChain& chain = list.keys;
  for (size_t b = 0; b < chain.blocks.size(); ++b) {
    const NameKey* first = chain.blocks[b].get();
    for (size_t k = 0; k < keysInBlock(chain, b); ++k) keys.push_back(first[k]);
  }
  return keys;
}

// Area a's keys put in name order, as the writer has them (once for each
// list).
inline std::vector<NameKey> orderedKeysOf(AreaLists& lists, int a) {
  const NameKey* keys = orderAreaList(lists, a);
  const size_t n = keyCount(lists.list[static_cast<size_t>(a)].keys);
  std::vector<NameKey> ordered;
  if (n > 0) ordered.assign(keys, keys + n);
  return ordered;
}

}  // namespace garnovik

#endif  // GARNOVIK_TOOLS_STORE_ENTRIES_H_
