// Faults that real boards meet: memory running out on a large catalogue, and
// a catalogue that a node is writing while it is read.
#include <gtest/gtest.h>

#include "tools/fixture_builder.h"
#include "tools/run_process.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

const char kOld[] = "old listing\r\n";

TEST(Faults, AddressSpaceLimitGivesTheMemoryMessage) {
  GARNOVIK_POSIX_ONLY("address-space limits");
  GARNOVIK_NATIVE_ONLY("qemu-user does not apply RLIMIT_AS to the guest");
#ifdef GARNOVIK_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
  TempDir dir;
  ProcessOptions make;
  make.args = {"300000", dir.path};
  ASSERT_EQ(runTargetProgram(GARNOVIK_MAKE_BENCH_NODE, make).exitStatus, 0);
  writeFile(dir.path + "/LISTING.TXT", kOld);
  ProcessOptions options;
  options.dir = dir.path;
  options.addressSpaceLimit = 32ll << 20;  // the run needs about 40 MB
  ProcessResult result = runGarnovik(GARNOVIK_BINARY, options);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "\r\n\r\n Cannot allocate enough memory...error 203");
  EXPECT_EQ(result.err, "garnovik: Cannot allocate memory\n");
  EXPECT_EQ(readFile(dir.path + "/LISTING.TXT"), kOld);
}

TEST(Faults, LastSlotCutAtEveryLength) {
  std::vector<FixtureFile> files(3);
  files[0].name = "FIRST.ZIP";
  files[1].name = "SECOND.ZIP";
  files[2].name = "THIRD.ZIP";
  const std::string whole = catalogueFile(files, 160);
  TempDir dir;
  HomeNode node;
  node.config = configFile("Board", "Y", "Y", "", "", "LIST.TXT", "Y");
  node.areas = {"Uploads"};
  node.catalogueFilePath = "";
  writeHomeNode(dir.path, node);
  for (size_t cut = 0; cut <= 160; ++cut) {
    writeFile(dir.path + "/ALLFILES.DAT", whole.substr(0, 3 * 160 + cut));
    ProcessOptions options;
    options.dir = dir.path;
    ProcessResult result = runGarnovik(GARNOVIK_BINARY, options);
    ASSERT_EQ(result.exitStatus, 0) << cut << ": " << result.out << " / " << result.err;
    EXPECT_EQ(result.err, "");
    std::string listing = readFile(dir.path + "/LIST.TXT");
    EXPECT_NE(listing.find("\r\nFIRST.ZIP      1K \r\nSECOND.ZIP     1K "), std::string::npos)
        << cut;
    // A record cut short still counts when it carries every field read.
    EXPECT_EQ(listing.find("THIRD.ZIP") != std::string::npos, cut >= 145) << cut;
  }
}

}  // namespace
}  // namespace garnovik
