/*
 * Packs file names into fixed-size keys and provides the memory that holds them. A chain of keys
 * grows block by block, with small blocks carved from an arena if there is one and large ones
 * allocated alone. gatherKeys finally copies a chain into one array and gives its blocks up. The
 * deleter in each block records its size and whether it was carved, which growing and freeing rely
 * on.
 */
#include "catalogue/file_list.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace garnovik {

NameKey makeNameKey(std::string_view name, uint32_t entry) {
  uint8_t bytes[kNameCapacity] = {};
  if (!name.empty()) std::memcpy(bytes, name.data(), std::min(name.size(), kNameCapacity));
  return packNameKey(bytes, entry);
}

// The first name byte is the highest of high: byte 0 is shifted by 56, byte 7 by 0, and bytes from
// 8 on come from low, starting at shift 24.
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

namespace {

constexpr size_t kFirstKeyBlock = 1024 / sizeof(NameKey);
constexpr size_t kLargestCarvedBlock = 64 * 1024 / sizeof(NameKey);
constexpr size_t kKeyLine = 64;

bool isLargeBlock(size_t bytes) { return bytes >= kHugePageSize; }

}  // namespace

void KeyBlockFree::operator()(NameKey* keys) const {
  // A carved block belongs to the arena and is not freed here. For the others the alignment must
  // be the one newKeyBlock used, hence the same size test.
  if (carved) return;
  if (isLargeBlock(bytes)) {
    ::operator delete (keys, std::align_val_t{kBlockAlignment});
  } else {
    ::operator delete (keys, std::align_val_t{kKeyLine});
  }
}

KeyBlock newKeyBlock(size_t n, KeyArena* arena) {
  const size_t bytes = n * sizeof(NameKey);
  if (!isLargeBlock(bytes) && arena != nullptr) {
    // Rounds up to whole 64-byte lines, so that the next block starts on a line too: 100 bytes
    // take 128.
    const size_t room = (bytes + kKeyLine - 1) / kKeyLine * kKeyLine;
    if (kBlockSize - arena->used < room) {
      arena->blocks.reserve(arena->blocks.size() + 1);
      std::unique_ptr<StoreBlock> block(new StoreBlock);
      adviseHugePages(block.get(), sizeof(StoreBlock));
      arena->blocks.push_back(std::move(block));
      arena->used = 0;
    }
    char* at = arena->blocks.back()->bytes + arena->used;
    arena->used += room;
    return KeyBlock(reinterpret_cast<NameKey*>(at), KeyBlockFree{bytes, true});
  }
  if (!isLargeBlock(bytes)) {
    return KeyBlock(static_cast<NameKey*>(::operator new (bytes, std::align_val_t{kKeyLine})),
                    KeyBlockFree{bytes});
  }
  void* keys = ::operator new (bytes, std::align_val_t{kBlockAlignment});
  adviseHugePages(keys, bytes);
  return KeyBlock(static_cast<NameKey*>(keys), KeyBlockFree{bytes});
}

void growKeyChain(KeyChain& chain) {
  size_t n = kFirstKeyBlock;
  size_t full = 0;  // the keys of the last block, which is full
  if (!chain.blocks.empty()) {
    full = chain.blocks.back().get_deleter().bytes / sizeof(NameKey);
    n = full >= kLargestCarvedBlock ? kLargestCarvedBlock : 2 * full;
  }
  // What can run out of memory comes before the chain's keys and pointers change, so a failure
  // leaves them as they were.
  chain.blocks.reserve(chain.blocks.size() + 1);
  KeyBlock block = newKeyBlock(n, chain.arena);
  chain.next = block.get();
  chain.end = block.get() + n;
  chain.before += full;
  chain.blocks.push_back(std::move(block));
}

void gatherKeys(KeyChain& chain, NameKey* to) {
  const size_t n = keyCount(chain);
  for (size_t b = 0; b < chain.blocks.size(); ++b) {
    KeyBlock& block = chain.blocks[b];
    const size_t m = keysInBlock(chain, b);
    std::memcpy(to, block.get(), m * sizeof(NameKey));
    to += m;
    // Each block is given up as soon as it is copied, so the keys are not held twice in full.
    if (block.get_deleter().carved) releasePages(block.get(), block.get_deleter().bytes);
    block.reset();
  }
  chain.blocks.clear();
  chain.next = nullptr;
  chain.end = nullptr;
  // The chain has no blocks left, but before keeps the number of keys.
  chain.before = n;
}

FileList newFileList(FileStore& store) {
  FileList list;
  list.head = newFileEntry(store, list.chain);
  return list;
}

void insertSorted(FileList& list, uint32_t entry, std::string_view name) {
  insertSorted(list, makeNameKey(name, entry));
}

}  // namespace garnovik
