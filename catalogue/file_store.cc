#include "catalogue/file_store.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace garnovik {

FileEntry& entryAt(FileStore& store, uint32_t index) {
  return store.entryBlocks[index / kEntriesPerBlock]->entries[index % kEntriesPerBlock];
}

const FileEntry& entryAt(const FileStore& store, uint32_t index) {
  return store.entryBlocks[index / kEntriesPerBlock]->entries[index % kEntriesPerBlock];
}

namespace {

constexpr uint32_t kFirstEntryChunk = 64;   // 1 KiB
constexpr uint32_t kLastEntryChunk = 4096;  // 64 KiB
constexpr uint32_t kFirstTextChunk = 1024;
constexpr uint32_t kLastTextChunk = 64 * 1024;
constexpr size_t kMostText = kDescriptionCapacity + kPasswordCapacity;

// Gives the chunk its next stretch from top on, up to the block's end, and
// moves top past it.
void takeChunk(StoreChunk& chunk, uint64_t& top, uint64_t blockEnd, uint32_t first,
               uint32_t last) {
  chunk.size = chunk.size == 0 ? first : chunk.size >= last ? last : 2 * chunk.size;
  chunk.next = top;
  chunk.end = std::min(top + chunk.size, blockEnd);
  top = chunk.end;
}

// The chain's next entry chunk: from the last block's free room, else from a
// new block. Blocks end on kMaxEntries, which is a whole number of them.
void carveEntries(FileStore& store, StoreChain& chain) {
  if (store.entryTop == store.entryBlocks.size() * uint64_t{kEntriesPerBlock}) {
    if (store.entryTop >= kMaxEntries) throw std::bad_alloc();
    std::unique_ptr<EntryBlock> block(new EntryBlock);
    adviseFilledBlock(block.get());
    store.entryBlocks.push_back(std::move(block));
  }
  takeChunk(chain.entries, store.entryTop, store.entryBlocks.size() * uint64_t{kEntriesPerBlock},
            kFirstEntryChunk, kLastEntryChunk);
}

// The chain's next text chunk, in the last block if a whole entry's texts
// still fit there, else in a new block. A text's place is a 32-bit position.
void carveTexts(FileStore& store, StoreChain& chain) {
  uint64_t blockEnd = store.textBlocks.size() * uint64_t{kTextBlockSize};
  if (store.textTop + kMostText > blockEnd) {
    if (store.textBlocks.size() >= (uint64_t{1} << 32) / kTextBlockSize) throw std::bad_alloc();
    std::unique_ptr<TextBlock> block(new TextBlock);
    adviseFilledBlock(block.get());
    store.textBlocks.push_back(std::move(block));
    store.textTop = blockEnd;
    blockEnd += kTextBlockSize;
  }
  takeChunk(chain.texts, store.textTop, blockEnd, kFirstTextChunk, kLastTextChunk);
}

}  // namespace

static_assert(kMaxEntries % kEntriesPerBlock == 0, "entry blocks end on kMaxEntries");

uint32_t newFileEntry(FileStore& store, StoreChain& chain) {
  if (chain.entries.next == chain.entries.end) carveEntries(store, chain);
  const uint32_t index = static_cast<uint32_t>(chain.entries.next++);
  ++store.entryCount;
  FileEntry& e = entryAt(store, index);
  std::memset(&e, 0, sizeof e);
  return index;
}

char* entryTextSpace(FileStore& store, StoreChain& chain) {
  StoreChunk& texts = chain.texts;
  if (texts.next + kMostText > texts.end) carveTexts(store, chain);
  return store.textBlocks[texts.next / kTextBlockSize]->bytes + texts.next % kTextBlockSize;
}

void keepEntryTexts(StoreChain& chain, FileEntry& entry, size_t descriptionLength,
                    size_t passwordLength) {
  entry.text = static_cast<uint32_t>(chain.texts.next);
  entry.descriptionLength = static_cast<uint8_t>(descriptionLength);
  entry.passwordLength = static_cast<uint8_t>(passwordLength);
  chain.texts.next += descriptionLength + passwordLength;
}

void setEntryTexts(FileStore& store, FileEntry& entry, std::string_view description,
                   std::string_view password) {
  description = description.substr(0, kDescriptionCapacity);
  password = password.substr(0, kPasswordCapacity);
  char* at = entryTextSpace(store, store.chain);
  std::memcpy(at, description.data(), description.size());
  std::memcpy(at + description.size(), password.data(), password.size());
  keepEntryTexts(store.chain, entry, description.size(), password.size());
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

}  // namespace garnovik
