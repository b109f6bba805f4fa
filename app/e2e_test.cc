// End-to-end runs of the real garnovik binary in a home node built by the
// fixture builder: exact console bytes, exit status and listing bytes.
#include <gtest/gtest.h>

#include <functional>

#include "tools/fixture_builder.h"
#include "tools/run_process.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

const char kOldListing[] = "old listing\r\n";

std::string goodConfig() { return configFile("Board", "Y", "Y", "", "", "LIST.TXT", "Y"); }

struct FailureCase {
  const char* name;
  std::function<void(const std::string& dir)> setup;
  std::string console;
};

ProcessResult runIn(const std::string& dir, std::vector<std::string> args = {}) {
  ProcessOptions options;
  options.dir = dir;
  options.args = std::move(args);
  return runProcess(GARNOVIK_BINARY, options);
}

TEST(EndToEnd, EmptyDirectory) {
  TempDir dir;
  ProcessResult result = runIn(dir.path);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "\r\n\aCan't open GARNOVIK.CFG\r\n");
  EXPECT_EQ(result.err, "");
}

TEST(EndToEnd, FailuresPrintTheirMessageAndLeaveTheListingAlone) {
  const std::string incorrect = "\r\n\aIncorrect GARNOVIK.CFG file.  Please recheck it.";
  FailureCase cases[] = {
      {"no configuration", [](const std::string&) {}, "\r\n\aCan't open GARNOVIK.CFG\r\n"},
      {"six values",
       [](const std::string& d) { writeFile(d + "/garnovik.cfg", "a:1\nb:2\nc:3\nd:4\ne:5\nf:6\n"); },
       incorrect},
      {"eight values",
       [](const std::string& d) { writeFile(d + "/garnovik.cfg", goodConfig() + "Extra:8\n"); },
       incorrect},
      {"last line without line feed",
       [](const std::string& d) {
         std::string cfg = goodConfig();
         cfg.pop_back();
         writeFile(d + "/garnovik.cfg", cfg);
       },
       incorrect},
      {"empty line before the seventh",
       [](const std::string& d) {
         writeFile(d + "/GARNOVIK.CFG", "a:1\nb:2\n\nc:3\nd:4\ne:5\nf:6\ng:7\n");
       },
       incorrect},
  };
  for (const FailureCase& c : cases) {
    TempDir dir;
    c.setup(dir.path);
    writeFile(dir.path + "/LIST.TXT", kOldListing);
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"x"}}) {
      ProcessResult result = runIn(dir.path, args);
      EXPECT_EQ(result.exitStatus, 1) << c.name;
      EXPECT_EQ(result.out, c.console) << c.name << "\n" << visible(result.out);
      EXPECT_EQ(result.err, "") << c.name;
      EXPECT_EQ(readFile(dir.path + "/LIST.TXT"), kOldListing) << c.name;
    }
  }
}

}  // namespace
}  // namespace garnovik
