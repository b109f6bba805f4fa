/*
 * Builds catalogue records as byte strings, passes them through makeSelection and selectRecord,
 * and checks which area lists they reach and what their entries keep. Board holds the lists,
 * store, include map and configuration that the records of one case share. Its constructor fills
 * them, file() adds records one at a time, and only then does listed() or orderedKeysOf read the
 * lists in name order. The last test needs no board: it compares recordNameKey with a key made
 * from a copied name.
 */
#include "catalogue/record_selection.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "catalogue/name_order.h"
#include "hostdata/catalogue_format.h"
#include "hostdata/length_prefixed.h"
#include "tools/fixture_builder.h"
#include "tools/store_entries.h"

namespace garnovik {
namespace {

// The bytes carry no terminator, so the string is built from the length that keyName returns; the
// array is filled before the constructor reads it.
std::string nameOf(const NameKey& key) {
  char bytes[kNameCapacity];
  return std::string(bytes, keyName(key, bytes));
}

struct Board {
  std::unique_ptr<AreaLists> areas = std::make_unique<AreaLists>();
  FileStore store;
  IncludeMap include;
  ConfigValues config;

  // The default layout "Y" is not the long one, so a board files short entries unless "N" is
  // passed.
  Board(int areaCount, const std::string& passwords, const std::string& offline,
        const std::string& includeList, const std::string& layout = "Y") {
    createAreaLists(*areas, areaCount, store);
    // Position matters: counted from one, the password switch is value 2 and the offline switch
    // value 7, with the layout third and the include list fourth.
    config.value = {"T", passwords, layout, includeList, "", "L", offline};
    config.count = 7;
    // Comes after the values are set, because the map is built from them.
    buildIncludeMap(config, include);
  }

  void file(const FixtureFile& f, bool combined) {
    // The record is only a view of this string, which must outlive the selectRecord call. The
    // texts are copied into the store, so entries stay readable after it is gone.
    std::string bytes = catalogueRecord(f, 160);
    Selection selection = makeSelection(config, include, combined, *areas, store);
    selectRecord(selection,
                 CatalogueRecord{ByteRange{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}});
  }

  // "area:name ..." over every list, in list order.
  std::string listed() {
    std::string out;
    // Area lists are numbered from 1, as selectRecord rejects a target below 1.
    for (int a = 1; a <= areas->count; ++a) {
      for (const NameKey& key : orderedKeysOf(*areas, a)) {
        out += (out.empty() ? "" : " ") + std::to_string(a) + ":" + nameOf(key);
      }
    }
    return out;
  }
};

FixtureFile named(const std::string& name, uint16_t area, uint16_t flags = 0, uint32_t marker = 0) {
  FixtureFile f;
  f.name = name;
  f.area = area;
  f.flags = flags;
  f.marker = marker;
  return f;
}

// One catalogue for every case: a plain file, a password-flagged one with an
// empty password, an offline one, a marked slot, and areas 0, 3, 4 and 1000.
std::vector<FixtureFile> sampleCatalogue() {
  // The two marked slots set the marker's lowest and highest byte in turn, so a check of just one
  // of those bytes would let a record through. PLAIN.ZIP comes before AWAY.ZIP in area 2, so
  // arrival order cannot pass for name order.
  return {
      named("PLAIN.ZIP", 2),
      named("LOCKED.ZIP", 1, kFixturePasswordFlag),
      named("AWAY.ZIP", 2, kFixtureOfflineFlag),
      named("GONE.ZIP", 1, 0, 1),
      named("DELETED.ZIP", 1, 0, 0x01000000),
      named("ZERO.ZIP", 0),
      named("THIRD.ZIP", 3),
      named("BEYOND.ZIP", 4),
      named("HUGE.ZIP", 1000),
  };
}

TEST(SelectRecord, SwitchesAreasAndModes) {
  // Only a switch's first character counts: " N" begins with a space and so drops nothing, like
  // "x". With "2,0,4,1000" and three areas, just area 2 remains, since 0 and 4 have no list and
  // 1000 lies above 999.
  struct Case {
    const char* passwords;
    const char* offline;
    const char* include;
    bool combined;
    const char* listed;
  } cases[] = {
      {"Y", "Y", "", false, "1:LOCKED.ZIP 2:AWAY.ZIP 2:PLAIN.ZIP 3:THIRD.ZIP"},
      {"N", "Y", "", false, "2:AWAY.ZIP 2:PLAIN.ZIP 3:THIRD.ZIP"},
      {"O", "Y", "", false, "1:LOCKED.ZIP"},
      {"S", "N", "", false, "1:LOCKED.ZIP 2:PLAIN.ZIP 3:THIRD.ZIP"},
      {"x", "x", "", false, "1:LOCKED.ZIP 2:AWAY.ZIP 2:PLAIN.ZIP 3:THIRD.ZIP"},
      {" N", "Y", "", false, "1:LOCKED.ZIP 2:AWAY.ZIP 2:PLAIN.ZIP 3:THIRD.ZIP"},
      {"Y", "Y", "2,0,4,1000", false, "2:AWAY.ZIP 2:PLAIN.ZIP"},
      // Combined: one list under area 1, in one name order; the map still
      // tests each record's own area, and areas beyond the count are listed.
      {"Y", "Y", "", true,
       "1:AWAY.ZIP 1:BEYOND.ZIP 1:LOCKED.ZIP 1:PLAIN.ZIP 1:THIRD.ZIP 1:ZERO.ZIP"},
      {"Y", "Y", "2,3", true, "1:AWAY.ZIP 1:PLAIN.ZIP 1:THIRD.ZIP"},
  };
  for (const Case& c : cases) {
    // A new board for each case, since filed records stay in the lists.
    Board board(3, c.passwords, c.offline, c.include);
    for (const FixtureFile& f : sampleCatalogue()) board.file(f, c.combined);
    EXPECT_EQ(board.listed(), c.listed)
        << c.passwords << "/" << c.offline << "/" << c.include << "/" << c.combined;
  }
}

TEST(SelectRecord, CombinedModeWithoutAreasListsNothing) {
  Board board(0, "Y", "Y", "");
  for (const FixtureFile& f : sampleCatalogue()) board.file(f, true);
  // Combined mode aims at list 1, which is above a count of 0, so each record is dropped before
  // any entry room is taken.
  EXPECT_EQ(board.store.entryCount, 0u);
}

TEST(SelectRecord, FieldsAreCopiedAndCut) {
  Board board(1, "Y", "Y", "", "N");
  FixtureFile f;
  f.name = "README.TXT";
  f.password = "SECRET";
  f.size = -5;
  f.date = 45000;
  f.description = std::string(62, 'd');
  f.flags = 0x1248;
  f.downloads = -2;
  f.area = 1;
  board.file(f, false);
  // A name whose length byte says 15 runs into the password field: 12 kept.
  std::string bytes = catalogueRecord(named("ABCDEFGHIJKL", 1), 160);
  // The length byte is at 8, the name's twelve characters at 9 to 20, and the password's length
  // byte at 21. Taking all 15 would add that byte, X and Y to the name; the password must still
  // read as XYZ.
  bytes[8] = 15;
  bytes.replace(21, 4, "\x03XYZ");
  Selection selection =
      makeSelection(board.config, board.include, false, *board.areas, board.store);
  selectRecord(selection,
               CatalogueRecord{ByteRange{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}});

  const std::vector<NameKey> keys = orderedKeysOf(*board.areas, 1);
  // Stops the test here on a wrong count, because the lines below index both keys.
  ASSERT_EQ(keys.size(), 2u);
  // Filed second but first by name, so the entry is found through the index in its key and not by
  // arrival.
  const FileEntry& first = entryAt(board.store, keyEntry(keys[0]));
  EXPECT_EQ(nameOf(keys[0]), "ABCDEFGHIJKL");
  EXPECT_EQ(entryPassword(first), "XYZ");
  const FileEntry& e = entryAt(board.store, keyEntry(keys[1]));
  EXPECT_EQ(nameOf(keys[1]), "README.TXT");
  EXPECT_EQ(entryPassword(e), "SECRET");
  EXPECT_EQ(entryDescription(e), std::string(60, 'd'));
  EXPECT_EQ(e.size, -5);
  EXPECT_EQ(e.date, 45000);
  EXPECT_EQ(e.flags, 0x1248);
  EXPECT_EQ(e.downloads, -2);
}

// In any layout but the long one, an entry keeps only what the short layout
// shows: K and the description.
TEST(SelectRecord, ShortLayoutKeepsTheSizeInThousandsAndTheDescription) {
  // Lower-case "n" and an empty value also give the short layout.
  for (const char* layout : {"Y", "x", "n", ""}) {
    Board board(1, "Y", "Y", "", layout);
    FixtureFile f = named("README.TXT", 1, kFixturePasswordFlag);
    f.password = "SECRET";
    f.size = 2394849;
    f.description = std::string(62, 'd');
    board.file(f, false);
    f = named("EMPTY.TXT", 1);
    f.size = -5;
    board.file(f, false);
    const std::vector<NameKey> keys = orderedKeysOf(*board.areas, 1);
    ASSERT_EQ(keys.size(), 2u) << layout;
    EXPECT_EQ(nameOf(keys[0]), "EMPTY.TXT");
    const ShortEntry& empty = shortEntryAt(board.store, keyEntry(keys[0]));
    // A size of -5 is kept as 1, not as a huge unsigned number.
    EXPECT_EQ(empty.sizeInThousands, 1u) << layout;
    EXPECT_EQ(entryDescription(empty), "") << layout;
    const ShortEntry& e = shortEntryAt(board.store, keyEntry(keys[1]));
    // 2394849 bytes count as 2394: thousands, not units of 1024, with the remainder cut off and
    // not rounded up to 2395.
    EXPECT_EQ(e.sizeInThousands, 2394u) << layout;
    EXPECT_EQ(entryDescription(e), std::string(60, 'd')) << layout;
  }
}

// The key made straight from the record is the key of the name that
// copyLengthPrefixed copies: for every length byte (negative ones too), NULs
// anywhere, high bytes, and records cut short inside the name.
TEST(SelectRecord, RecordNameKeyMatchesTheCopiedName) {
  std::mt19937 random(2023);
  const uint8_t bytes[] = {0, 'A', 'z', '.', 0x7f, 0x80, 0xff, '\n'};
  for (int round = 0; round < 20000; ++round) {
    // The filler is not zero, so a byte taken from beyond the name's end would change the key.
    std::vector<uint8_t> record(kMinRecordLength, 0x55);
    int lengths[] = {0, 1, 7, 8, 9, 11, 12, 13, 127, -1, -128};
    record[kRecordNameOffset] = static_cast<uint8_t>(
        round % 3 == 0 ? lengths[random() % 11] : static_cast<int>(random() % 256));
    for (size_t i = 1; i <= kNameCapacity; ++i) {
      record[kRecordNameOffset + i] = random() % 4 == 0 ? bytes[random() % 8] : 'N';
    }
    // Cut short inside the name or the window read after it.
    size_t size = round % 5 == 0 ? kRecordNameOffset + random() % 18 : record.size();
    // The shortest range ends before the length byte itself. The vector still holds the bytes past
    // the range, so using them would show as a wrong key.
    CatalogueRecord range{ByteRange{record.data(), size}};
    char name[kNameCapacity];
    size_t length = copyLengthPrefixed(range.bytes, kRecordNameOffset, name, kNameCapacity);
    // The view takes an explicit length because the name may contain NULs.
    NameKey expected = makeNameKey(std::string_view(name, length), 77);
    NameKey key = recordNameKey(range, 77);
    // The name's length masks high and low, while the tag passes through unmasked; comparing all
    // three covers both the clearing and the entry number.
    ASSERT_EQ(key.high, expected.high) << round;
    ASSERT_EQ(key.low, expected.low) << round;
    ASSERT_EQ(key.tag, expected.tag) << round;
  }
}

}  // namespace
}  // namespace garnovik
