/*
 * Tests the parser on texts in memory, then opening and reading together on files in a temporary
 * directory. The parser cases look at the count and the leading values; the file cases compare the
 * failure text a run would give, with an empty text standing for success.
 */
#include "config/config.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/failure.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

// Opens and reads garnovik.cfg of the current directory, as a run does.
void readConfigHere(ConfigValues& config) {
  // One InputFile goes through both calls: openConfig fills it, readOpenConfig reads and closes
  // it. A Failure from either reaches the caller.
  InputFile file;
  openConfig(file, nullptr);
  readOpenConfig(config, file);
}

// A file that is accepted, from which other cases are made by adding or cutting text. Its fourth
// line has a label but no value, which still counts as a value and does not end the reading.
std::string sevenLines() {
  return "Title: My Board\nPasswords:Y\nShort:y\nInclude:\nExclude:3,4\nList:c:\\wc\\list.txt\n"
         "Offline:n\n";
}

TEST(ParseConfig, ReadsValuesAsTheTextModeReaderDoes) {
  // The case that uses it swaps the first two characters for "T:", so the line keeps its 248
  // characters, and 246 of them are the value.
  const std::string long249(248, 'a');  // 248 characters and a line feed: a 249-character read
  struct Case {
    const char* name;
    std::string file;
    int count;
    std::vector<std::string> values;  // the first values expected
  } cases[] = {
      {"plain seven lines",
       sevenLines(),
       7,
       {" MY BOARD", "Y", "Y", "", "3,4", "C:\\WC\\LIST.TXT", "N"}},
      {"CRs dropped anywhere", "A:x\r\nB:\ry\r\n", 2, {"X", "Y"}},
      {"Ctrl-Z ends the text",
       "A:x\nB:y\n\x1a"
       "C:z\n",
       2,
       {"X", "Y"}},
      {"two colons: value after the first", "List:C:\\X.TXT\n", 1, {"C:\\X.TXT"}},
      {"only a to z upper-cased", "t:\xe4\xfc-abz{}\n", 1, {"\xe4\xfc-ABZ{}"}},
      {"no colon and none before: whole line", "Plain text\n", 1, {"PLAIN TEXT"}},
      {"no colon: column carries over", "Title:A\n123456789\n", 2, {"A", "789"}},
      {"carried column beyond the line: empty", "LongLabel:A\nab\n", 2, {"A", ""}},
      {"empty line ends reading", "A:1\n\nB:2\n", 1, {"1"}},
      {"empty file", "", 0, {}},
      {"first line empty", "\nA:1\n", 0, {}},
      {"last line without line feed is dropped", "A:1\nB:2", 1, {"1"}},
      {"reading stops at an eighth value", sevenLines() + "Eight:8\nNine:9\n", 8, {" MY BOARD"}},
      {"249-character read loses its last character, the bare line feed ends reading",
       "T:" + std::string(247, 'x') + "\nB:2\n",
       1,
       {std::string(246, 'X')}},
      {"248 characters and line feed: a whole line",
       "T:" + long249.substr(2) + "\nB:2\n",
       2,
       {std::string(246, 'A'), "2"}},
      {"longer line split at 249",
       "T:" + std::string(300, 'x') + "\n",
       2,
       {std::string(246, 'X'), std::string(51, 'X')}},
      {"a last line of 249 or more without line feed is used in 249-character pieces",
       "T:" + std::string(300, 'x'),
       1,
       {std::string(246, 'X')}},
  };
  for (const Case& c : cases) {
    ConfigValues config = parseConfig(c.file);
    EXPECT_EQ(config.count, c.count) << c.name;
    // Compares only the values a case lists, so the case with eight values can name just the first
    // and stay within the seven stored.
    for (size_t i = 0; i < c.values.size(); ++i) {
      EXPECT_EQ(config.value[i], c.values[i]) << c.name << ", value " << i + 1;
    }
  }
}

TEST(ParseConfig, SplitLineKeepsTheCarriedColumn) {
  // The second piece of a split line has no colon: its value starts at the
  // column after the first piece's colon, position 2.
  ConfigValues config = parseConfig("T:" + std::string(250, 'x') + "\n");
  // Stops the test here if the line was not split, as the values below would then mean nothing.
  ASSERT_EQ(config.count, 2);
  EXPECT_EQ(config.value[0], std::string(246, 'X'));
  // Characters 249 and on: 250 - 247 = 3 x's and the line feed; less 1, from column 2.
  EXPECT_EQ(config.value[1], "X");
}

TEST(ParseConfig, SwitchesAreReadByTheirFirstCharacter) {
  // The seven lines make the value numbers match the letters: b is value 2, c is value 3 and g is
  // value 7, which has nothing after its colon.
  ConfigValues config = parseConfig("a:t\nb: y\nc:n\nd:\ne:\nf:l\ng:\n");
  EXPECT_EQ(configSwitch(config, 2), ' ');  // a blank after the colon is no letter
  EXPECT_EQ(configSwitch(config, 3), 'N');  // lower case works: the line is upper-cased
  EXPECT_EQ(configSwitch(config, 7), '\0');
}

// Cutting the last line feed leaves six values, and an added line makes eight; both give the same
// failure text. Text after an empty line does no harm, because reading has stopped with seven
// values by then.
TEST(ReadConfig, FindsTheFileWithoutRegardToCaseAndChecksTheCount) {
  struct Case {
    const char* fileName;
    std::string contents;
    std::string failure;  // empty: accepted
  } cases[] = {
      {"garnovik.cfg", sevenLines(), ""},
      {"GARNOVIK.CFG", sevenLines(), ""},
      {"garnovik.cfg", sevenLines() + "\nanything after the empty line\n", ""},
      {"garnovik.cfg", sevenLines().substr(0, sevenLines().size() - 1),
       "\n\aIncorrect GARNOVIK.CFG file.  Please recheck it."},
      {"garnovik.cfg", sevenLines() + "Eight:8\n",
       "\n\aIncorrect GARNOVIK.CFG file.  Please recheck it."},
      {"garnovik.cfg", "", "\n\aIncorrect GARNOVIK.CFG file.  Please recheck it."},
      {"other.cfg", sevenLines(), "\n\aCan't open GARNOVIK.CFG\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile(dir.path + "/" + c.fileName, c.contents);
    // openConfig takes no path and looks in the current directory, so the test has to move there.
    // Declared after the TempDir, this object is destroyed before it.
    ScopedChdir enter(dir.path);
    ConfigValues config;
    // Stays empty when nothing is thrown, which is what the accepted cases expect.
    std::string failure;
    try {
      readConfigHere(config);
    } catch (const Failure& f) {
      // Copied into a string of its own, as it is compared after the handler has ended.
      failure = std::string(failureText(f));
    }
    EXPECT_EQ(failure, c.failure) << c.fileName << ": " << c.contents;
  }
}

// The name matches, so this shows that a directory is turned down at opening, with the text for a
// file that can't be opened and not the one for a wrong count.
TEST(ReadConfig, DirectoryNamedLikeTheFileCannotBeOpened) {
  TempDir dir;
  makeDirectory(dir.path + "/garnovik.cfg");
  ScopedChdir enter(dir.path);
  ConfigValues config;
  try {
    readConfigHere(config);
    // Reached only if no Failure was thrown; without it the test would pass when the directory was
    // accepted.
    FAIL() << "a directory was read as the configuration";
  } catch (const Failure& f) {
    EXPECT_EQ(failureText(f), "\n\aCan't open GARNOVIK.CFG\n");
  }
}

}  // namespace
}  // namespace garnovik
