#include "catalogue/file_store.h"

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

uint32_t nextChunkSize(uint32_t last, uint32_t first, uint32_t most) {
  if (last == 0) return first;
  return last >= most ? most : 2 * last;
}

// The chain's next entry chunk: from the last block's free room, else from a
// new block.
void carveEntries(FileStore& store, StoreChain& chain) {
  if (store.entryTop == store.entryBlocks.size() * uint64_t{kEntriesPerBlock}) {
    if (store.entryTop >= kMaxEntries) throw std::bad_alloc();
    std::unique_ptr<EntryBlock> block(new EntryBlock);
    adviseFilledBlock(block.get());
    store.entryBlocks.push_back(std::move(block));
  }
  const uint64_t blockEnd = store.entryBlocks.size() * uint64_t{kEntriesPerBlock};
  chain.entryChunk = nextChunkSize(chain.entryChunk, kFirstEntryChunk, kLastEntryChunk);
  uint64_t end = store.entryTop + chain.entryChunk;
  if (end > blockEnd) end = blockEnd;
  if (end > kMaxEntries) end = kMaxEntries;
  chain.nextEntry = static_cast<uint32_t>(store.entryTop);
  chain.endEntry = static_cast<uint32_t>(end);
  store.entryTop = end;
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
  chain.textChunk = nextChunkSize(chain.textChunk, kFirstTextChunk, kLastTextChunk);
  uint64_t end = store.textTop + chain.textChunk;
  if (end > blockEnd) end = blockEnd;
  chain.nextText = store.textTop;
  chain.endText = end;
  store.textTop = end;
}

}  // namespace

uint32_t newFileEntry(FileStore& store, StoreChain& chain) {
  if (chain.nextEntry == chain.endEntry) carveEntries(store, chain);
  uint32_t index = chain.nextEntry++;
  ++store.entryCount;
  FileEntry& e = entryAt(store, index);
  std::memset(&e, 0, sizeof e);
  return index;
}

char* entryTextSpace(FileStore& store, StoreChain& chain) {
  if (chain.nextText + kMostText > chain.endText) carveTexts(store, chain);
  return store.textBlocks[chain.nextText / kTextBlockSize]->bytes + chain.nextText % kTextBlockSize;
}

void keepEntryTexts(StoreChain& chain, FileEntry& entry, size_t descriptionLength,
                    size_t passwordLength) {
  entry.text = static_cast<uint32_t>(chain.nextText);
  entry.descriptionLength = static_cast<uint8_t>(descriptionLength);
  entry.passwordLength = static_cast<uint8_t>(passwordLength);
  chain.nextText += descriptionLength + passwordLength;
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
