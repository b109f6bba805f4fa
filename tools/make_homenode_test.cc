// The sample home node: its committed host files are what its text source
// makes, and garnovik lists it.
#include <gtest/gtest.h>

#include "tools/run_process.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

const std::string kSample = std::string(GARNOVIK_SOURCE_DIR) + "/examples/homenode";

TEST(SampleHomeNode, CommittedFilesAreWhatTheSourceMakes) {
  TempDir dir;
  makeDirectory(dir.path + "/FILES");
  ProcessOptions options;
  options.args = {kSample + "/homenode.txt", dir.path};
  ProcessResult made = runProcess(GARNOVIK_MAKE_HOMENODE, options);
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  for (const char* file : {"filearea.dat", "makewild.dat", "FILES/ALLFILES.DAT"}) {
    EXPECT_EQ(readFile(dir.path + "/" + file), readFile(kSample + "/" + file))
        << file << " is out of date: regenerate it as homenode.txt says";
  }
}

TEST(SampleHomeNode, ListsInBothModes) {
  TempDir dir;
  makeDirectory(dir.path + "/FILES");
  for (const char* file : {"filearea.dat", "makewild.dat", "FILES/ALLFILES.DAT", "garnovik.cfg"}) {
    writeFile(dir.path + "/" + file, readFile(kSample + "/" + file));
  }
  for (std::vector<std::string> args : {std::vector<std::string>{}, {"all"}}) {
    ProcessOptions options;
    options.dir = dir.path;
    options.args = args;
    ProcessResult result = runGarnovik(GARNOVIK_BINARY, options);
    EXPECT_EQ(result.exitStatus, 0) << visible(result.out);
    EXPECT_EQ(result.err, "");
    std::string listing = readFile(dir.path + "/ALLFILES.TXT");
    EXPECT_NE(listing.find("FREEDOS.ZIP  44123K FreeDOS"), std::string::npos);
    EXPECT_EQ(listing.find("OLDSTUFF"), std::string::npos);   // a freed slot
    EXPECT_EQ(listing.find("USERS.BAK"), std::string::npos);  // area 7 is excluded
    EXPECT_EQ(listing.find("Area "),
              args.empty() ? listing.find("\r\n\r\nArea 1") + 4 : std::string::npos);
  }
}

}  // namespace
}  // namespace garnovik
