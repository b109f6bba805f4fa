/*
 * Builds a small board in memory, has writeListing format it, and compares the text with a listing
 * put together by hand or by snprintf. A Board keeps the files; job() turns them into area lists
 * and a store, and write() runs that job into a StringSink while recording the progress calls. The
 * kind of entry stored must match the layout, so the store is filled once the config is known, not
 * in the constructor. Later tests take names, numbers and descriptions to their limits, and the
 * last one looks at how the text is cut into parts.
 */
#include "listing/listing_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "catalogue/name_order.h"
#include "core/dos_text.h"
#include "tools/fixture_builder.h"
#include "tools/store_entries.h"

namespace garnovik {
namespace {

// Keeps the listing in memory.
struct StringSink final : ListingSink {
  std::string text;
  // Set only by flush(), so a test can tell that the writer reached its end.
  bool flushed = false;
  void append(const char* data, size_t size) override { text.append(data, size); }
  void flush() override { flushed = true; }
};

// The values go by position: title, passwords, layout and offline take places 0, 1, 2 and 6 of the
// seven.
ConfigValues configOf(const std::string& title, const std::string& passwords,
                      const std::string& layout, const std::string& offline) {
  ConfigValues config;
  config.value = {title, passwords, layout, "", "", "LIST.TXT", offline};
  config.count = 7;
  return config;
}

// The texts are borrowed pointers. fill() reads them again for each job, so the strings behind
// them must outlive the Board's last use.
struct BoardFile {
  int area;
  const char* name;
  int32_t size;
  uint16_t date;
  int16_t downloads;
  uint16_t flags;
  const char* password;
  const char* description;
};

// A board in memory: areas Uploads, Empty and Games, and a listing of it
// written with a fixed date into a string. Its files are stored as the
// selection stores them for the layout: short entries in the short layout.
struct Board {
  std::unique_ptr<AreaTable> areas = std::make_unique<AreaTable>();
  std::unique_ptr<AreaLists> lists;
  std::unique_ptr<FileStore> store;
  std::vector<BoardFile> files;
  // When true, fill() puts the files into list 1 whatever their area says.
  bool combined;
  std::vector<std::pair<int, std::string>> progress;

  Board(const std::vector<BoardFile>& boardFiles, bool combinedMode)
      : files(boardFiles), combined(combinedMode) {
    const char* names[] = {"Uploads", "Empty", "Games"};
    areas->count = 3;
    // Areas are numbered from 1, as in the writer's own loop, so slot 0 stays unused and the name
    // index is a - 1.
    for (int a = 1; a <= 3; ++a) {
      AreaEntry& area = areas->slot[static_cast<size_t>(a)];
      area.nameLength = static_cast<uint8_t>(std::strlen(names[a - 1]));
      std::memcpy(area.name, names[a - 1], area.nameLength);
    }
  }

  // Starts from new lists and a new store each time, so one board can be written first in one
  // layout and then in the other.
  void fill(bool shortEntries) {
    lists = std::make_unique<AreaLists>();
    store = std::make_unique<FileStore>();
    FileStore& s = *store;
    createAreaLists(*lists, 3, s);
    // The writer picks the entry type it reads back from the store's kind, so this has to agree
    // with the entries added below.
    s.kind = shortEntries ? StoreKind::kShort : StoreKind::kFile;
    for (const BoardFile& f : files) {
      FileList& list = lists->list[static_cast<size_t>(combined ? 1 : f.area)];
      if (shortEntries) {
        insertSorted(list, addShortEntry(s, list.chain, f.size, f.description), f.name);
        continue;
      }
      FileEntry fields{};
      fields.size = f.size;
      fields.date = f.date;
      fields.downloads = f.downloads;
      fields.flags = f.flags;
      insertSorted(list, addFileEntry(s, list.chain, fields, f.description, f.password), f.name);
    }
    // ListingJob asks for lists whose order room is prepared; writeListing then puts each list in
    // name order itself.
    prepareAreaOrders(*lists);
  }

  // The job for this board and config, dated 3 December 2026.
  ListingJob job(const ConfigValues& config) {
    // This replaces the lists and the store, so a job from an earlier call is left pointing at
    // freed ones. The job also keeps a pointer to config, which must outlive it.
    fill(!longLayout(config));
    ListingJob job;
    job.config = &config;
    job.today = CalendarDate{2026, 12, 3};
    job.combined = combined;
    job.areas = areas.get();
    job.lists = lists.get();
    job.store = store.get();
    return job;
  }

  // Progress calls are added to the progress member, which is not cleared between writes: a second
  // write on the same board appends to the first one's calls.
  std::string write(const std::string& passwords, const std::string& layout,
                    const std::string& offline) {
    ConfigValues config = configOf("Board", passwords, layout, offline);
    // The new variable hides the member function of the same name from here on, hence this->.
    ListingJob job = this->job(config);
    job.progressContext = &progress;
    // ListingProgress is a plain function pointer, so the lambda can capture nothing and gets the
    // vector through the context. The name is only a view and is copied to be kept.
    job.progress = [](void* context, int area, std::string_view name) {
      static_cast<std::vector<std::pair<int, std::string>>*>(context)->emplace_back(
          area, std::string(name));
    };
    StringSink sink;
    writeListing(job, sink);
    EXPECT_TRUE(sink.flushed);
    return sink.text;
  }
};

// B.ZIP stands before A.TXT so that name order differs from the order of storing. The files also
// bring a line feed in a description, a negative download count, an offline file and a password of
// one character; area 2 gets none.
const std::vector<BoardFile> kFiles = {
    {1, "B.ZIP", 1500, 45000, 7, FLAG_PASSWORD_FILTER, "PW", "Second\nline"},
    {1, "A.TXT", 999, 33000, -2, FLAG_OFFLINE, "", "First"},
    {3, "DOOM.ZIP", 2394849, 45000, 2210, 0, "X", "Knee-deep"},
};

// The blanks centre the title in 64 columns: (64 - 5) / 2 = 29 for "Board". Month and day are
// printed without padding.
const std::string kTitle =
    std::string(29, ' ') + "Board     12-3-2026\r\n" + std::string(17, ' ') + std::string(44, '-');
// The first CR LF ends the last short entry's line. A long entry has already ended its own, so two
// blank lines come before the rule there.
const std::string kEnd = "\r\n\r\n" + std::string(10, ' ') + std::string(60, '-') + "\r\n\r\n" +
                         std::string(23, ' ') + "GARNOVIK Listing maker by the garnovik authors.";
const std::string kRule = std::string(33, '-');

// The three-character size column is a minimum: 999 and 1500 both show as "  1K", while 2394849
// shows as "2394K" and pushes the description one place right. Area 3 keeps its number although
// area 2 is skipped.
TEST(ListingWriter, ShortLayoutByArea) {
  Board board(kFiles, false);
  EXPECT_EQ(board.write("Y", "Y", "Y"),
            kTitle + "\r\n\r\nArea 1: Uploads\r\n" + kRule +  //
                "\r\nA.TXT          1K First" +               //
                "\r\nB.ZIP          1K Second\r\nline" +      // a line feed inside a text
                "\r\n\r\nArea 3: Games\r\n" + kRule +         //
                "\r\nDOOM.ZIP     2394K Knee-deep" + kEnd);
  std::vector<std::pair<int, std::string>> progress = {{1, "Uploads"}, {3, "Games"}};
  EXPECT_EQ(board.progress, progress);  // the empty area is not told
}

// Combined mode leaves out the headings, and name order runs across the areas. Long entries begin
// and end with a line break, which leaves a blank line between two of them.
TEST(ListingWriter, LongLayoutCombined) {
  Board board(kFiles, true);
  EXPECT_EQ(
      board.write("S", "N", "Y"),
      kTitle +
          "\r\nA.TXT         Size:     999  Date: 05/09/90  D/L:   -2 OFFLINE\r\n    First\r\n" +
          "\r\nB.ZIP         Size:    1500  Date: 03/17/23  D/L:    7 Password:PW\r\n"
          "    Second\r\nline\r\n" +
          "\r\nDOOM.ZIP      Size: 2394849  Date: 03/17/23  D/L: 2210\r\n    Knee-deep\r\n" + kEnd);
  // The combined list is told once, as area 1 with that area's name, though DOOM.ZIP was given
  // area 3.
  std::vector<std::pair<int, std::string>> progress = {{1, "Uploads"}};
  EXPECT_EQ(board.progress, progress);
}

// S and O show the password and Y shows nine asterisks whatever its length; the other values tried
// show nothing. Offline files are marked only when the offline switch is Y.
TEST(ListingWriter, PasswordAndOfflineSwitchesInTheLongLayout) {
  struct Case {
    const char* passwords;
    const char* offline;
    const char* a;  // what A.TXT's entry line ends with, after the downloads
    const char* b;  // the same for B.ZIP
  } cases[] = {
      {"S", "Y", " OFFLINE", " Password:PW"},
      {"O", "Y", " OFFLINE", " Password:PW"},
      {"Y", "Y", " OFFLINE", " Password:*********"},
      {"N", "Y", " OFFLINE", ""},
      {"x", "x", "", ""},  // offline files written like any other
      {"S", "", "", " Password:PW"},
      {"", "Y", " OFFLINE", ""},
  };
  for (const Case& c : cases) {
    Board board(kFiles, false);
    std::string listing = board.write(c.passwords, "N", c.offline);
    std::string a = std::string("\r\nA.TXT         Size:     999  Date: 05/09/90  D/L:   -2") +
                    c.a + "\r\n    First\r\n";
    std::string b = std::string("\r\nB.ZIP         Size:    1500  Date: 03/17/23  D/L:    7") +
                    c.b + "\r\n    Second\r\nline\r\n";
    // Searching for a + b as one text also proves that the two entries follow each other with
    // nothing between them.
    EXPECT_NE(listing.find(a + b), std::string::npos) << c.passwords << c.offline << "\n"
                                                      << listing;
    // A one-character password is never shown.
    if (std::string(c.b) == " Password:PW") {
      // The longest, fourteen characters, in full.
      std::vector<BoardFile> files = {
          {1, "LONG.ZIP", 10, 45000, 1, FLAG_PASSWORD_FILTER, "ABCDEFGHIJKLMN", "t"}};
      Board one(files, false);
      EXPECT_NE(one.write(c.passwords, "N", c.offline)
                    .find("D/L:    1 Password:ABCDEFGHIJKLMN\r\n    t\r\n"),
                std::string::npos)
          << c.passwords;
    }
    // DOOM.ZIP's password is the single character X, so its line must end right after the
    // downloads under all these switches.
    EXPECT_NE(listing.find("D/L: 2210\r\n"), std::string::npos) << c.passwords << c.offline;
  }
}

// With no files the title block runs straight into the closing rule. The padding is halved in
// whole numbers: 62 characters give (64 - 62) / 2 = 1 blank, 63 give 0, and from 64 on none is
// added.
TEST(ListingWriter, NothingSelectedAndTitleWidths) {
  Board empty({}, false);
  EXPECT_EQ(empty.write("Y", "Y", "Y"), kTitle + kEnd);
  EXPECT_TRUE(empty.progress.empty());
  struct Case {
    size_t length;
    size_t blanks;
  } cases[] = {{8, 28}, {62, 1}, {63, 0}, {64, 0}, {70, 0}};
  for (const Case& c : cases) {
    ConfigValues config = configOf(std::string(c.length, 'T'), "Y", "Y", "Y");
    StringSink sink;
    writeListing(empty.job(config), sink);
    // The 14 characters after the title are five blanks and the nine of "12-3-2026".
    EXPECT_EQ(sink.text.substr(0, c.blanks + c.length + 14),
              std::string(c.blanks, ' ') + std::string(c.length, 'T') + "     12-3-2026")
        << c.length;
  }
}

// Names of every length, of high bytes and blanks, and with line feeds at
// the start, inside and at the end, each padded to twelve characters in both
// layouts. One file per area keeps every name's line where it is expected.
TEST(ListingWriter, NamesOfEveryLengthArePaddedToTwelve) {
  // An \x escape takes in all hex digits that follow it, so each one here is followed by a
  // character that is not one. The text is exactly twelve bytes long.
  const std::string full = "\xff\x80 A\x7f.Z\xe9IP12";
  std::vector<std::string> names;
  for (size_t n = 1; n <= kNameCapacity; ++n) names.push_back(full.substr(0, n));
  names.push_back("\nLEAD");
  names.push_back("MID\nDLE.ZIP");
  names.push_back("ENDS.WITH.\n");
  names.push_back(std::string("\n", 1) + std::string(11, 'x'));
  // A line feed at every position of a full name.
  for (size_t at = 0; at < kNameCapacity; ++at) {
    // The writer prints a key as eight high bytes and four low ones, so these positions put the
    // line feed in both halves and on either side of their border.
    std::string name = "ABCDEFGHIJKL";
    name[at] = '\n';
    names.push_back(name);
  }
  for (const std::string& name : names) {
    std::vector<BoardFile> files = {{1, name.c_str(), 5000, 45000, 3, 0, "", "d"}};
    Board board(files, false);
    std::string shown;
    for (char c : name) shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Padding counts the name's own bytes, not the added CR: "MID\nDLE.ZIP" has 11 bytes and gets
    // one blank, so it takes 13 characters in the listing.
    shown += std::string(kNameCapacity - name.size(), ' ');
    const std::string area = kTitle + "\r\n\r\nArea 1: Uploads\r\n" + kRule + "\r\n";
    EXPECT_EQ(board.write("Y", "Y", "Y"), area + shown + "   5K d" + kEnd) << name;
    std::string longText = board.write("Y", "N", "Y");
    EXPECT_EQ(longText.substr(0, area.size() + shown.size() + 8), area + shown + "  Size: ")
        << name;
  }
}

// Sizes, download counts and descriptions of every width, as printf's
// formats write them: "%3dK" of the thousands and "%s" in the short layout,
// "%7d" and "%4d" in the long one, each description's line feeds as CR LF.
TEST(ListingWriter, NumbersAndDescriptionsOfEveryWidth) {
  const int32_t sizes[] = {0,         999,    1000,    9999,     10000,    99999,
                           100000,    999999, 1000000, 9999999,  10000000, 32767000,
                           INT32_MAX, -5,     -1000,   INT32_MIN};
  // In a width of 4, 9999 is the last count to take the writer's four-digit path; 10000 and the
  // negative counts go through putAnyNumber.
  const int16_t downloads[] = {0,    9,     10,        99, 100,  999,   1000,
                               9999, 10000, INT16_MAX, -1, -999, -1000, INT16_MIN};
  std::vector<std::string> descriptions;
  const std::string letters = "Knee-deep in the dead, a shareware classic for DOS, v1.9 (c)";
  for (size_t n = 0; n <= kDescriptionCapacity; ++n) descriptions.push_back(letters.substr(0, n));
  descriptions.push_back("\nat the start");
  descriptions.push_back("in the\nmiddle\n\nand twice");
  descriptions.push_back(letters.substr(0, kDescriptionCapacity - 1) + "\n");
  // Conversion doubles this text, the worst case that kMaxEntryBytes allows for.
  descriptions.push_back(std::string(kDescriptionCapacity, '\n'));

  std::vector<std::string> names;
  std::vector<BoardFile> files;
  const size_t count = descriptions.size() * 2;
  // Counting from 1000 keeps the names equally long, so name order is the order of creation and
  // the expected lines can be built in one pass.
  for (size_t i = 0; i < count; ++i) names.push_back("F" + std::to_string(1000 + i));
  // The names are complete before their pointers are taken: a vector that grew later would move
  // its strings, and a short string's text moves with it.
  for (size_t i = 0; i < count; ++i) {
    files.push_back({1, names[i].c_str(), sizes[i % (sizeof sizes / sizeof sizes[0])], 45000,
                     downloads[i % (sizeof downloads / sizeof downloads[0])], 0, "",
                     descriptions[i % descriptions.size()].c_str()});
  }
  Board board(files, true);
  std::string shortLines;
  std::string longLines;
  for (const BoardFile& f : files) {
    std::string description = dosText(f.description);
    char line[256];
    // The description is appended separately, so this buffer need only hold the columns before it.
    // The thousands come from the program's own sizeInThousands, so their printing is tested here,
    // not their rounding.
    std::snprintf(line, sizeof line, "\r\n%-12s %3dK ", f.name,
                  static_cast<int>(sizeInThousands(f.size)));
    shortLines += line + description;
    std::snprintf(line, sizeof line, "\r\n%-12s  Size: %7d  Date: 03/17/23  D/L: %4d\r\n    ",
                  f.name, static_cast<int>(f.size), static_cast<int>(f.downloads));
    longLines += line + description + "\r\n";
  }
  const std::string head = kTitle;
  EXPECT_EQ(board.write("Y", "Y", "Y"), head + shortLines + kEnd);
  EXPECT_EQ(board.write("Y", "N", "Y"), head + longLines + kEnd);
}

// The sink is handed parts of about a megabyte, in order, and nothing is
// kept back: the parts make the whole listing.
TEST(ListingWriter, LargeListingIsHandedOverInParts) {
  struct PartSink final : ListingSink {
    std::vector<size_t> sizes;
    std::string text;
    void append(const char* data, size_t size) override {
      sizes.push_back(size);
      text.append(data, size);
    }
    void flush() override {}
  };
  std::vector<BoardFile> many;
  std::vector<std::string> names;
  // A long entry here takes 65 bytes, so 30,000 of them make about 1.95 million: more than one
  // part of 1,048,576 bytes and less than two.
  for (int k = 0; k < 30000; ++k) names.push_back("F" + std::to_string(100000 + k));
  for (const std::string& name : names) many.push_back({1, name.c_str(), 5000, 0, 0, 0, "", "d"});
  Board board(many, false);
  StringSink whole;
  ConfigValues config = configOf("Board", "Y", "N", "Y");
  ListingJob job = board.job(config);
  PartSink parts;
  writeListing(job, parts);
  writeListing(job, whole);
  EXPECT_EQ(parts.text, whole.text);
  ASSERT_GE(parts.sizes.size(), 2u);
  // The last part is left out, as it holds whatever remains. The others are handed over after the
  // entry that reaches the part size, so they run past it by less than one entry.
  for (size_t i = 0; i + 1 < parts.sizes.size(); ++i) {
    EXPECT_GE(parts.sizes[i], kListingPartSize);
    EXPECT_LT(parts.sizes[i], kListingPartSize + 1024);
  }
}

}  // namespace
}  // namespace garnovik
