#include "catalogue/file_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/store_entries.h"

namespace garnovik {
namespace {

struct Stored {
  uint32_t index;
  std::string description;
  std::string password;
};

// Files n entries into each of the chains in turn, as a scan meets records
// of interleaved areas, each with texts of its own, of the store's kind:
// short entries have a size of k thousand and 999 bytes and no password.
std::vector<std::vector<Stored>> fillInTurn(FileStore& store, std::vector<StoreChain>& chains,
                                            int n) {
  std::vector<std::vector<Stored>> stored(chains.size());
  for (int k = 0; k < n; ++k) {
    for (size_t c = 0; c < chains.size(); ++c) {
      Stored s;
      s.description = std::string(static_cast<size_t>(k % 61), static_cast<char>('a' + c));
      if (store.kind == StoreKind::kShort) {
        s.index = addShortEntry(store, chains[c], k * 1000 + 999, s.description);
        s.description.resize(std::min<size_t>(s.description.size(), kDescriptionCapacity));
      } else {
        s.password = std::to_string(k % 1000);
        FileEntry fields{};
        fields.size = k;
        s.index = addFileEntry(store, chains[c], fields, s.description, s.password);
      }
      stored[c].push_back(s);
    }
  }
  return stored;
}

// Chains of either kind of entry, in one store.
TEST(FileStore, InterleavedChainsKeepTheirArrivalOrderAndTexts) {
  for (StoreKind kind : {StoreKind::kFile, StoreKind::kShort}) {
  FileStore store;
  store.kind = kind;
  std::vector<StoreChain> chains(6);
  // Enough for every chain to pass its largest chunk size and the first
  // block's end.
  const int n = 40000;
  auto stored = fillInTurn(store, chains, n);
  EXPECT_EQ(store.entryCount, 6u * n);
  EXPECT_GT(store.blocks.size(), 1u);
  std::vector<bool> used(entryIndexLimit(store), false);
  for (size_t c = 0; c < stored.size(); ++c) {
    const auto& chain = stored[c];
    for (size_t k = 0; k < chain.size(); ++k) {
      const Stored& s = chain[k];
      if (k > 0) {
        EXPECT_GT(s.index, chain[k - 1].index);  // arrival order within a chain
      }
      ASSERT_LT(s.index, entryIndexLimit(store));
      EXPECT_FALSE(used[s.index]);  // no two entries share an index
      used[s.index] = true;
      const char* place = entryPlace(store, s.index);
      if (kind == StoreKind::kShort) {
        const ShortEntry& e = shortEntryAt(store, s.index);
        ASSERT_EQ(e.sizeInThousands, k == 0 ? 1u : k);
        ASSERT_EQ(entryDescription(e), s.description);
        ASSERT_EQ(entryDescription(e).data(), place + sizeof(ShortEntry));
        continue;
      }
      const FileEntry& e = entryAt(store, s.index);
      ASSERT_EQ(e.size, static_cast<int32_t>(k));
      ASSERT_EQ(entryDescription(e), s.description);
      ASSERT_EQ(entryPassword(e), s.password);
      ASSERT_EQ(entryDescription(e).data(), place + sizeof(FileEntry));
    }
  }
  }
}

TEST(FileStore, SmallChainsTakeLittleRoomAndLargeOnesStayTogether) {
  FileStore store;
  std::vector<StoreChain> small(900);
  fillInTurn(store, small, 3);
  // Nine hundred lists of three files take at most a kilobyte each.
  EXPECT_EQ(store.blocks.size(), 1u);
  EXPECT_LE(store.top, 900u * 1024);

  // However the arrivals of fifty lists interleave, each list's entries and
  // texts stand in few 64 KiB stretches of memory: the chunks' count, and a
  // few for the small first chunks, not the store's size. Each entry's texts
  // stand right behind it.
  FileStore big;
  std::vector<StoreChain> chains(50);
  auto stored = fillInTurn(big, chains, 20000);
  for (const auto& chain : stored) {
    std::set<uint64_t> stretches;
    size_t bytes = 0;
    for (const Stored& s : chain) {
      const uint64_t place = uint64_t{s.index} * kEntryStep;
      const FileEntry& e = entryAt(big, s.index);
      ASSERT_EQ(entryDescription(e).data(), storePlace(big, place) + sizeof(FileEntry));
      stretches.insert(place / 65536);
      stretches.insert((place + sizeof(FileEntry) + e.descriptionLength + e.passwordLength) /
                       65536);
      bytes += sizeof(FileEntry) + e.descriptionLength + e.passwordLength;
    }
    // A chunk may cross one stretch's end.
    EXPECT_LE(stretches.size(), 2 * (bytes / 65536) + 8);
  }
}

TEST(FileStore, SizesInThousandsOfBytes) {
  struct Case {
    int32_t size;
    int32_t k;
  } cases[] = {
      {INT32_MIN, 1},
      {-5, 1},
      {0, 1},
      {999, 1},
      {1999, 1},
      {999, 1},
      {1999, 1},
      {2000, 2},
      {1234567, 1234},
      {-1, 1},
      {-32768999, 1},
      {-2000000000, 1},
      {32767999, 32767},
      // Past what a 16-bit K could hold: a 40 MB file is 40000K, not 1K.
      {40000000, 40000},
      {INT32_MAX, 2147483},
  };
  for (const Case& c : cases) EXPECT_EQ(sizeInThousands(c.size), c.k) << c.size;
}

}  // namespace
}  // namespace garnovik
