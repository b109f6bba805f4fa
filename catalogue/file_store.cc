#include "catalogue/file_store.h"

#include <algorithm>
#include <new>

namespace garnovik {

namespace {

constexpr uint32_t kFirstChunk = 1024;
constexpr uint32_t kLastChunk = 64 * 1024;

}  // namespace

// The chain's next chunk, in the last block if a whole entry with its texts
// still fits there, else in a new block. The places stay below kStoreLimit,
// so that every index stays below kMaxEntries.
void carveChunk(FileStore& store, StoreChain& chain) {
  uint64_t blockEnd = store.blocks.size() * uint64_t{kBlockSize};
  if (store.top + kMostEntry > blockEnd) {
    if (blockEnd + kBlockSize > kStoreLimit) throw std::bad_alloc();
    std::unique_ptr<StoreBlock> block(new StoreBlock);
    adviseHugePages(block.get(), sizeof(StoreBlock));
    store.blocks.push_back(std::move(block));
    store.top = blockEnd;
    blockEnd += kBlockSize;
  }
  chain.size = chain.size == 0            ? kFirstChunk
               : chain.size >= kLastChunk ? kLastChunk
                                          : 2 * chain.size;
  chain.next = store.top;
  chain.end = std::min(store.top + chain.size, blockEnd);
  store.top = chain.end;
}

static_assert(kStoreLimit / kEntryStep <= kMaxEntries, "every index is below kMaxEntries");
static_assert(kMostEntry <= kFirstChunk, "the first chunk holds an entry with its texts");

}  // namespace garnovik
