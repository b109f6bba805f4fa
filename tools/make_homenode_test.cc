// The sample home node: its committed host files are what its text source
// makes, and garnovik lists it.
#include <gtest/gtest.h>

#include "tools/run_process.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

const std::string kSample = std::string(GARNOVIK_SOURCE_DIR) + "/examples/homenode";

// Rebuilds each sample in a fresh folder, so a change to a source, the program or the fixture
// builder that alters any byte fails here until the committed files are made again.
TEST(SampleHomeNode, CommittedFilesAreWhatTheSourceMakes) {
  const std::string examples = std::string(GARNOVIK_SOURCE_DIR) + "/examples";
  struct Sample {
    std::string source;
    std::string node;
  } samples[] = {
      {kSample + "/homenode.txt", kSample},
      {examples + "/drive/drive.txt", examples + "/drive/WC"},  // the drive-shaped one
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.source);
    TempDir dir;
    makeDirectory(dir.path + "/FILES");
    ProcessOptions options;
    options.args = {sample.source, dir.path};
    ProcessResult made = runTargetProgram(GARNOVIK_MAKE_HOMENODE, options);
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    // One list serves both samples, so each source must place its catalogue at FILES/ALLFILES.DAT.
    // EXPECT lets one run report every stale file.
    for (const char* file : {"filearea.dat", "makewild.dat", "FILES/ALLFILES.DAT"}) {
      EXPECT_EQ(readFile(dir.path + "/" + file), readFile(sample.node + "/" + file))
          << file << " is out of date: regenerate it as its source says";
    }
  }
}

TEST(SampleHomeNode, ListsInBothModes) {
  TempDir dir;
  makeDirectory(dir.path + "/FILES");
  for (const char* file : {"filearea.dat", "makewild.dat", "FILES/ALLFILES.DAT", "garnovik.cfg"}) {
    writeFile(dir.path + "/" + file, readFile(kSample + "/" + file));
  }
  // Both runs share the folder, so the second must replace the first one's listing: area headings
  // left from the run without arguments would fail the last check.
  for (std::vector<std::string> args : {std::vector<std::string>{}, {"all"}}) {
    ProcessOptions options;
    options.dir = dir.path;
    options.args = args;
    ProcessResult result = runGarnovik(GARNOVIK_BINARY, options);
    EXPECT_EQ(result.exitStatus, 0) << visible(result.out);
    EXPECT_EQ(result.err, "");
    std::string listing = readFile(dir.path + "/ALLFILES.TXT");
    // The name has 11 characters, padded to 12 and followed by a space, hence the two spaces.
    EXPECT_NE(listing.find("FREEDOS.ZIP  44123K FreeDOS"), std::string::npos);
    EXPECT_EQ(listing.find("OLDSTUFF"), std::string::npos);   // a freed slot
    EXPECT_EQ(listing.find("USERS.BAK"), std::string::npos);  // area 7 is excluded
    // Without arguments the first "Area " must be a heading after a blank line: if the two CR LF
    // pairs start at 100, it is at 104. A missing heading fails too, since npos + 4 wraps round to
    // 3.
    EXPECT_EQ(listing.find("Area "),
              args.empty() ? listing.find("\r\n\r\nArea 1") + 4 : std::string::npos);
  }
}

TEST(SampleHomeNode, SourceErrorsNameTheLineAndWriteNothing) {
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"area|A\nfile|1|A.ZIP|x|2026-01-01|0|-||d\n", "homenode.txt:2: size 'x' is not a number\n"},
      {"# c\n\nfile|1|A.ZIP|10|2026-13-01|0|-||d\n",
       "homenode.txt:3: date '2026-13-01' is not a date (YYYY-MM-DD, from 1900)\n"},
      {"file|1|A.ZIP|10|2026-01-01|0|Q||d\n",
       "homenode.txt:1: flags 'Q': 'Q' is none of P, O, D (or '-' for none)\n"},
      {"file|70000|A.ZIP|10|2026-01-01|0|-||d\n",
       "homenode.txt:1: area '70000' is not between 0 and 65535\n"},
      {"slot|100\n", "homenode.txt:1: slot length '100' is not between 145 and 32767\n"},
      {"file|1|A.ZIP|10\n", "homenode.txt:1: a file line has 9 fields, this one 4\n"},
      {"area|A\nares|B\n", "homenode.txt:2: 'ares' is none of area, catalogue, slot, file\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile(dir.path + "/homenode.txt", c.source);
    ProcessOptions options;
    options.dir = dir.path;
    options.args = {"homenode.txt", "node"};
    ProcessResult made = runTargetProgram(GARNOVIK_MAKE_HOMENODE, options);
    EXPECT_EQ(made.exitStatus, 1) << c.source;
    EXPECT_EQ(made.err, c.error) << c.source;
    // readSource finishes before run makes any folder, so an error on a later line still leaves no
    // "node".
    EXPECT_EQ(listDirectory(dir.path), "homenode.txt") << c.source;  // no half-written node
  }
}

TEST(SampleHomeNode, CreatesTheFoldersItWritesInto) {
  TempDir dir;
  // The second field is only text for makewild.dat; the third is the path below DIR, whose missing
  // folders are made one prefix at a time. With no file lines the catalogue is just its header
  // slot.
  writeFile(dir.path + "/homenode.txt",
            "area|A\ncatalogue|C:\\WC\\FILES\\|WC/FILES/ALLFILES.DAT\n");
  ProcessOptions options;
  options.args = {dir.path + "/homenode.txt", dir.path + "/drive/NODE"};
  ProcessResult made = runTargetProgram(GARNOVIK_MAKE_HOMENODE, options);
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  EXPECT_EQ(listDirectory(dir.path + "/drive/NODE"), "WC filearea.dat makewild.dat");
  EXPECT_TRUE(fileExists(dir.path + "/drive/NODE/WC/FILES/ALLFILES.DAT"));
}

}  // namespace
}  // namespace garnovik
