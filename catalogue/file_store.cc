#include "catalogue/file_store.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace garnovik {

namespace {

constexpr uint32_t kFirstEntryChunk = 64;   // 1 KiB
constexpr uint32_t kLastEntryChunk = 4096;  // 64 KiB
constexpr uint32_t kFirstTextChunk = 1024;
constexpr uint32_t kLastTextChunk = 64 * 1024;

// Gives the chunk its next stretch from top on, up to the block's end, and
// moves top past it.
void takeChunk(StoreChunk& chunk, uint64_t& top, uint64_t blockEnd, uint32_t first,
               uint32_t last) {
  chunk.size = chunk.size == 0 ? first : chunk.size >= last ? last : 2 * chunk.size;
  chunk.next = top;
  chunk.end = std::min(top + chunk.size, blockEnd);
  top = chunk.end;
}

}  // namespace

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

static_assert(kMaxEntries % kEntriesPerBlock == 0, "entry blocks end on kMaxEntries");

void setEntryTexts(FileStore& store, FileEntry& entry, std::string_view description,
                   std::string_view password) {
  description = description.substr(0, kDescriptionCapacity);
  password = password.substr(0, kPasswordCapacity);
  char* at = entryTextSpace(store, store.chain);
  std::memcpy(at, description.data(), description.size());
  std::memcpy(at + description.size(), password.data(), password.size());
  keepEntryTexts(store.chain, entry, description.size(), password.size());
}

}  // namespace garnovik
