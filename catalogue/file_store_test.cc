#include "catalogue/file_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace garnovik {
namespace {

struct Stored {
  uint32_t index;
  std::string description;
  std::string password;
};

// Files n entries into each of the chains in turn, as a scan meets records
// of interleaved areas, each with texts of its own: short entries (with a
// size of k thousand and 999 bytes, no password) in the chains from
// firstShort on.
std::vector<std::vector<Stored>> fillInTurn(FileStore& store, std::vector<StoreChain>& chains,
                                            int n, size_t firstShort = SIZE_MAX) {
  std::vector<std::vector<Stored>> stored(chains.size());
  for (int k = 0; k < n; ++k) {
    for (size_t c = 0; c < chains.size(); ++c) {
      Stored s;
      s.description = std::string(static_cast<size_t>(k % 61), static_cast<char>('a' + c));
      char* at;
      if (c >= firstShort) {
        s.index = newShortEntry(store, chains[c], k * 1000 + 999);
        at = entryTextSpace(store, chains[c]);
        s.description.copy(at, s.description.size());
        keepShortEntryText(chains[c], shortEntryAt(store, s.index), s.description.size());
        stored[c].push_back(s);
        continue;
      }
      s.index = newFileEntry(store, chains[c]);
      s.password = std::to_string(k % 1000);
      FileEntry& e = entryAt(store, s.index);
      e.size = k;
      at = entryTextSpace(store, chains[c]);
      s.description.copy(at, s.description.size());
      s.password.copy(at + s.description.size(), s.password.size());
      keepEntryTexts(chains[c], e, s.description.size(), s.password.size());
      stored[c].push_back(s);
    }
  }
  return stored;
}

// Chains of both kinds of entry, in one store.
TEST(FileStore, InterleavedChainsKeepTheirArrivalOrderAndTexts) {
  FileStore store;
  std::vector<StoreChain> chains(6);
  // Enough for every chain to pass its largest chunk size and the first
  // block's end.
  const int n = 40000;
  const size_t firstShort = 3;
  auto stored = fillInTurn(store, chains, n, firstShort);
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
      if (c >= firstShort) {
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
      {0, 1},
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

TEST(FileStore, TextsAreKeptAndCut) {
  FileStore store;
  uint32_t i = newFileEntry(store);
  setEntryTexts(store, entryAt(store, i), std::string(70, 'd'), "SECRETPASSWORD99");
  uint32_t j = newFileEntry(store);
  setEntryTexts(store, entryAt(store, j), "", "P");
  EXPECT_EQ(entryDescription(entryAt(store, i)), std::string(60, 'd'));
  EXPECT_EQ(entryPassword(entryAt(store, i)), "SECRETPASSWORD");
  EXPECT_EQ(entryDescription(entryAt(store, j)), "");
  EXPECT_EQ(entryPassword(entryAt(store, j)), "P");
  // A short entry keeps every K, and its description cut the same way.
  uint32_t k = newShortEntry(store, INT32_MAX);
  setShortEntryText(store, shortEntryAt(store, k), std::string(70, 'e'));
  uint32_t m = newShortEntry(store, INT32_MIN);
  EXPECT_EQ(shortEntryAt(store, k).sizeInThousands, 2147483u);
  EXPECT_EQ(entryDescription(shortEntryAt(store, k)), std::string(60, 'e'));
  EXPECT_EQ(shortEntryAt(store, m).sizeInThousands, 1u);
  EXPECT_EQ(entryDescription(shortEntryAt(store, m)), "");
}

}  // namespace
}  // namespace garnovik
