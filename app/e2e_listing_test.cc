// End-to-end runs that write a listing: exact listing bytes and console text.
#include <gtest/gtest.h>

#include "app/banner.h"
#include "core/dos_text.h"
#include "platform/date.h"
#include "tools/fixture_builder.h"
#include "tools/run_process.h"
#include "tools/temp_dir.h"
#include "tools/test_drive.h"

namespace garnovik {
namespace {

// Runs the built program against a small fixture board and compares whole outputs byte for byte. A
// test varies the board's configuration, hands it to runBoard, and gets back the listing, the
// console text and the date of that run. Expected listings are joined from a title, optional area
// and entry pieces, and a closing. Standard error is checked inside runBoard on each run, so a
// test that passes no warning text demands silence there.
const std::string kRule = "\r\n                 --------------------------------------------";
// The pieces start with their line end instead of finishing with one, so they can be joined freely
// and the listing's last line has no CR LF after it.
const std::string kClosing =
    "\r\n\r\n          ------------------------------------------------------------\r\n"
    "\r\n                       GARNOVIK Listing maker by the garnovik authors.";
const std::string kHyphens33 = "---------------------------------";

// The date is a count of days with 0 as 1 January 1900: 36525 is expected as 01/02/00 and 33000 as
// 05/09/90.
FixtureFile file(const std::string& name, uint16_t area, int32_t size, uint16_t date,
                 const std::string& description, int16_t downloads = 0,
                 const std::string& password = "", uint16_t flags = 0) {
  FixtureFile f;
  f.name = name;
  f.area = area;
  f.size = size;
  f.date = date;
  f.description = description;
  f.downloads = downloads;
  f.password = password;
  f.flags = flags;
  return f;
}

// These arguments are switch values exactly as they stand in garnovik.cfg: passwords is value 2,
// layout value 3, include value 4 and offline value 7, the numbers the warnings quote.
HomeNode board(const std::string& passwords, const std::string& layout, const std::string& offline,
               const std::string& include = "") {
  HomeNode node;
  node.config = configFile("My Board", passwords, layout, include, "", "list.txt", offline);
  // The third area holds no file, so no expected output names it, yet it counts in the warning's
  // "3 areas (1 to 3)".
  node.areas = {"Uploads", "Games & Fun", "Empty area"};
  node.catalogueDirectory = "C:\\WC\\FILES\\";
  node.catalogueFilePath = "";
  // The files are out of order on purpose of the sort: the expected listings have them by name
  // within their area. CHESS.ZIP has a password but no flag, and its entry shows none even where
  // passwords are printed.
  node.files = {
      file("ZORK.ZIP", 2, 40000000, 33000, "Zork", 12),
      file("README.TXT", 1, 999, 0, "Read me first"),
      file("ALPHA.ARC", 1, 2000, 36525, "Alpha\nsecond line", -1, "PW", kFixturePasswordFlag),
      file("CHESS.ZIP", 2, 1234567, 46377, "Chess", 300, "X"),
      file("OFF.ZIP", 1, -1, 30000, "Offline file", 5, "SECRET", kFixtureOfflineFlag),
  };
  return node;
}

// Month and day get no leading zero here, unlike the two-digit dates in the long layout's entries.
std::string dateText(const CalendarDate& d) {
  return std::to_string(d.month) + "-" + std::to_string(d.day) + "-" + std::to_string(d.year);
}

// Expected titles must use today from here; asking the clock again could give another date than
// the listing carries.
struct BoardRun {
  ProcessResult result;
  std::string listing;
  std::string today;
};

// The warning when the areas to include select none of the board's.
const char kNoneOfTheAreas[] =
    "garnovik.cfg:4: the areas to include name none of the board's 3 areas (1 to 3), so the "
    "listing holds no file";

// Builds the node in a drive tree (catalogue at C:\WC\FILES, home node at
// C:\WC\NODE) and runs garnovik in the home node.
BoardRun runBoard(const HomeNode& node, std::vector<std::string> args = {},
                  const std::string& err = "") {
  // A run that crosses midnight could carry either date, so it is thrown away and repeated on a
  // newly built drive.
  for (;;) {
    TestDrive drive(node);
    const std::string& home = drive.home;
    // The clock is read on both sides of the run; equal days mean the listing's date can only be
    // this one.
    CalendarDate before = todayLocal();
    ProcessOptions options;
    options.args = args;
    BoardRun run;
    run.result = drive.run(GARNOVIK_BINARY, options);
    CalendarDate after = todayLocal();
    if (before.day != after.day) continue;  // the date changed during the run
    run.today = dateText(before);
    run.listing = readFile(home + "/LIST.TXT");
    std::string lines;  // each line of err as the program writes it
    // The last line needs no newline: for "a\nb" the second search finds none, end becomes 3, at
    // becomes 4 and the loop stops. An empty err leaves lines empty.
    for (size_t at = 0; at < err.size();) {
      size_t end = err.find('\n', at);
      if (end == std::string::npos) end = err.size();
      lines += errorLine(hostPath(home, err.substr(at, end - at)));
      at = end + 1;
    }
    EXPECT_EQ(run.result.err, lines);
    return run;
  }
}

// The 28 blanks fit only the eight letters of "My Board", (64 - 8) / 2, and the name is expected
// in capitals. The date is not counted in the centring.
std::string title(const std::string& today) {
  return std::string(28, ' ') + "MY BOARD     " + today + kRule;
}

// Callers give the area number already padded to three columns, as in "  1, Uploads".
std::string console(const std::vector<std::string>& areaLines) {
  std::string out = dosText(bannerText()) + "\r\n\r\nReading C:\\WC\\FILES\\ALLFILES.DAT\r\n";
  for (const std::string& line : areaLines) out += "\r\nProcessing Area " + line;
  return out + "\r\n\r\nListing is: LIST.TXT";
}

TEST(EndToEndListing, ShortLayoutNormalMode) {
  BoardRun run = runBoard(board("Y", "Y", "Y"));
  EXPECT_EQ(run.result.exitStatus, 0);
  EXPECT_EQ(run.result.out, console({"  1, Uploads", "  2, Games & Fun"}))
      << visible(run.result.out);
  // Sizes are in thousands, rounded down but at least 1: 1234567 gives 1234K, while 999 and -1
  // both give 1K. The number is right-aligned in three columns, and a longer one pushes the text
  // to the right.
  std::string expected = title(run.today) + "\r\n\r\nArea 1: Uploads\r\n" + kHyphens33 +
                         "\r\nALPHA.ARC      2K Alpha\r\nsecond line"
                         "\r\nOFF.ZIP        1K Offline file"
                         "\r\nREADME.TXT     1K Read me first"
                         "\r\n\r\nArea 2: Games & Fun\r\n" +
                         kHyphens33 +
                         "\r\nCHESS.ZIP    1234K Chess"
                         "\r\nZORK.ZIP     40000K Zork" +
                         kClosing;
  EXPECT_EQ(run.listing, expected) << visible(run.listing);
}

TEST(EndToEndListing, ShortLayoutCombinedMode) {
  BoardRun run = runBoard(board("Y", "Y", "Y"), {"anything"});
  EXPECT_EQ(run.result.exitStatus, 0);
  // Only area 1 is announced although files of area 2 are listed too; the entries run in one order
  // by name, without area headings.
  EXPECT_EQ(run.result.out, console({"  1, Uploads"})) << visible(run.result.out);
  std::string expected = title(run.today) +
                         "\r\nALPHA.ARC      2K Alpha\r\nsecond line"
                         "\r\nCHESS.ZIP    1234K Chess"
                         "\r\nOFF.ZIP        1K Offline file"
                         "\r\nREADME.TXT     1K Read me first"
                         "\r\nZORK.ZIP     40000K Zork" +
                         kClosing;
  EXPECT_EQ(run.listing, expected) << visible(run.listing);
}

// The long layout's entry lines for each file of the board.
const std::string kAlpha = "\r\nALPHA.ARC     Size:    2000  Date: 01/02/00  D/L:   -1";
// An entry is kept in two halves because the password or OFFLINE mark goes between them, at the
// end of the first line. The description's second line is not indented.
const std::string kAlphaText = "\r\n    Alpha\r\nsecond line\r\n";
// The long layout prints the stored size as it is, so -1 stays -1 where the short layout shows 1K.
const std::string kOff = "\r\nOFF.ZIP       Size:      -1  Date: 02/20/82  D/L:    5";
const std::string kOffText = "\r\n    Offline file\r\n";
const std::string kReadme =
    "\r\nREADME.TXT    Size:     999  Date: 01/01/00  D/L:    0\r\n    Read me first\r\n";
const std::string kChess =
    "\r\nCHESS.ZIP     Size: 1234567  Date: 12/23/26  D/L:  300\r\n    Chess\r\n";
// Eight digits overflow the seven-column size field, so the rest of this line sits one column
// further right.
const std::string kZork =
    "\r\nZORK.ZIP      Size: 40000000  Date: 05/09/90  D/L:   12\r\n    Zork\r\n";
const std::string kArea1 = "\r\n\r\nArea 1: Uploads\r\n" + kHyphens33;
const std::string kArea2 = "\r\n\r\nArea 2: Games & Fun\r\n" + kHyphens33;

TEST(EndToEndListing, LongLayoutPasswordAndOfflineSwitches) {
  // The mask is longer than the two-letter PW it covers, so it does not give away the password's
  // length.
  const std::string masked = " Password:*********";
  struct Case {
    const char* passwords;
    const char* offline;
    std::string body;
    std::string err = "";
  } cases[] = {
      {"Y", "Y",
       kArea1 + kAlpha + masked + kAlphaText + kOff + " OFFLINE" + kOffText + kReadme + kArea2 +
           kChess + kZork},
      // S and O print passwords in full; an offline file shows OFFLINE instead.
      {"S", "Y",
       kArea1 + kAlpha + " Password:PW" + kAlphaText + kOff + " OFFLINE" + kOffText + kReadme +
           kArea2 + kChess + kZork},
      {"o", "Y", kArea1 + kAlpha + " Password:PW" + kAlphaText},
      {"N", "Y", kArea1 + kOff + " OFFLINE" + kOffText + kReadme + kArea2 + kChess + kZork},
      {"x", "Y",
       kArea1 + kAlpha + kAlphaText + kOff + " OFFLINE" + kOffText + kReadme + kArea2 + kChess +
           kZork,
       "garnovik.cfg:2: the switch 'X' is not N, O, S or Y; it is taken as every file listed, no "
       "password shown"},
      {"Y", "N", kArea1 + kAlpha + masked + kAlphaText + kReadme + kArea2 + kChess + kZork},
      // Any other offline switch lists offline files like any other.
      {"S", "x",
       kArea1 + kAlpha + " Password:PW" + kAlphaText + kOff + " Password:SECRET" + kOffText +
           kReadme + kArea2 + kChess + kZork,
       "garnovik.cfg:7: the switch 'X' is not N or Y; it is taken as offline files listed "
       "without a mark"},
  };
  for (const Case& c : cases) {
    BoardRun run = runBoard(board(c.passwords, "N", c.offline), {}, c.err);
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_EQ(run.listing, title(run.today) + c.body + kClosing)
        << c.passwords << "/" << c.offline << "\n"
        << visible(run.listing);
  }
}

// A word in the list of areas selects area 0, which no area has: the run
// says so on standard error, twice, and lists nothing.
TEST(EndToEndListing, EmptySelection) {
  BoardRun run = runBoard(board("Y", "Y", "Y", "FILES"), {},
                          "garnovik.cfg:4: 'FILES' is not a number; it is read as 0\n" +
                              std::string(kNoneOfTheAreas));
  EXPECT_EQ(run.result.exitStatus, 0);
  // The catalogue is still read and the listing still written; only the area lines are absent.
  EXPECT_EQ(run.result.out, console({}));
  EXPECT_EQ(run.listing, title(run.today) + kClosing);
}

TEST(EndToEndListing, TitleIsCentredInSixtyFourColumns) {
  struct Case {
    size_t length;
    // Blanks are (64 - length) / 2 rounded down, and none from 63 letters on: 62 gives 1, 63 gives
    // 0, and an empty name gives 32.
    size_t blanks;
  } cases[] = {{8, 28}, {62, 1}, {63, 0}, {64, 0}, {70, 0}, {0, 32}};
  for (const Case& c : cases) {
    HomeNode node = board("Y", "Y", "Y", "0");
    std::string name(c.length, 'T');
    // Including only area 0 leaves just title and closing to compare. Since 0 is a number, one
    // warning comes instead of the two that a word causes.
    node.config = configFile(name, "Y", "Y", "0", "", "list.txt", "Y");
    BoardRun run = runBoard(node, {}, kNoneOfTheAreas);
    EXPECT_EQ(run.listing,
              std::string(c.blanks, ' ') + name + "     " + run.today + kRule + kClosing)
        << c.length;
  }
}

}  // namespace
}  // namespace garnovik
