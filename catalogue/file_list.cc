#include "catalogue/file_list.h"

#include <algorithm>
#include <cstring>

namespace garnovik {

NameKey makeNameKey(std::string_view name, uint32_t entry) {
  uint8_t bytes[kNameCapacity] = {};
  if (!name.empty()) std::memcpy(bytes, name.data(), std::min(name.size(), kNameCapacity));
  return packNameKey(bytes, entry);
}

size_t keyName(const NameKey& key, char (&out)[kNameCapacity]) {
  size_t length = 0;
  for (size_t i = 0; i < kNameCapacity; ++i) {
    uint8_t byte = i < 8 ? static_cast<uint8_t>(key.high >> (56 - 8 * i))
                         : static_cast<uint8_t>(key.low >> (24 - 8 * (i - 8)));
    if (byte == 0) break;  // names hold no NUL: the padding begins
    out[length++] = static_cast<char>(byte);
  }
  return length;
}

KeyRoom::~KeyRoom() {
  if (bytes != nullptr) ::operator delete (bytes, std::align_val_t{kBlockAlignment});
}

void makeKeyRoom(KeyRoom& room, size_t size) {
  if (room.bytes != nullptr) return;
  // Whole huge pages, each key array on a cache line of its own.
  size = (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
  room.bytes = static_cast<char*>(::operator new (size, std::align_val_t{kBlockAlignment}));
  room.size = size;
  room.used = 0;
  adviseHugePages(room.bytes, size);
}

void* takeKeyRoom(KeyRoom& room, size_t bytes) {
  constexpr size_t kLine = 64;
  bytes = (bytes + kLine - 1) / kLine * kLine;
  if (room.bytes == nullptr || room.size - room.used < bytes) return nullptr;
  void* p = room.bytes + room.used;
  room.used += bytes;
  return p;
}

FileList newFileList(FileStore& store, KeyRoom* room) {
  FileList list;
  list.keys = KeyArray(BlockAllocator<NameKey>(room));
  list.head = newFileEntry(store, list.chain);
  return list;
}

void insertSorted(FileList& list, uint32_t entry, std::string_view name) {
  insertSorted(list, makeNameKey(name, entry));
}

}  // namespace garnovik
