#include "platform/file_access.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <fstream>

#include "core/failure.h"
#include "core/messages.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

TEST(FileAccess, ReadsInFullUntilTheEnd) {
  TempDir dir;
  std::string path = dir.path + "/data";
  std::ofstream(path, std::ios::binary) << "0123456789";
  InputFile file;
  ASSERT_TRUE(openInput(file, path, "DATA"));
  uint8_t buffer[16];
  EXPECT_EQ(readInput(file, buffer, 4), 4u);
  seekInput(file, 8);
  EXPECT_EQ(readInput(file, buffer, 16), 2u);
  EXPECT_EQ(buffer[0], '8');
  EXPECT_EQ(readInput(file, buffer, 16), 0u);
  seekInput(file, 100);  // beyond the end: reads give nothing
  EXPECT_EQ(readInput(file, buffer, 16), 0u);
}

TEST(FileAccess, MissingFileDoesNotOpen) {
  TempDir dir;
  InputFile file;
  EXPECT_FALSE(openInput(file, dir.path + "/absent", "ABSENT"));
}

// What is opened must be a regular file: a FIFO (never waited for) or a
// folder at the input's name does not open, and says why.
TEST(FileAccess, OnlyARegularFileOpens) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path + "/fifo").c_str(), 0666), 0);
  makeDirectory(dir.path + "/folder");
  struct Case {
    const char* name;
    int error;
  } cases[] = {{"fifo", kReasonNotRegularFile}, {"folder", EISDIR}};
  for (const Case& c : cases) {
    InputFile file;
    EXPECT_FALSE(openInput(file, dir.path + "/" + c.name, "INPUT")) << c.name;
    EXPECT_EQ(file.error, c.error) << c.name;
    EXPECT_EQ(file.handle, -1) << c.name;
  }
}

TEST(FileAccess, ReadErrorIsNotTheEndOfTheFile) {
  // The process's own memory reads as a regular file, but its first page is
  // never mapped: the read fails.
  InputFile file;
  ASSERT_TRUE(openInput(file, "/proc/self/mem", "C:\\WC\\ALLFILES.DAT"));
  uint8_t buffer[16];
  try {
    readInput(file, buffer, sizeof buffer);
    FAIL() << "read of a directory did not fail";
  } catch (const Failure& failure) {
    EXPECT_EQ(failureText(failure), "\n\nCannot read C:\\WC\\ALLFILES.DAT\n\n");
    // The reason names the file the link "self" leads to.
    EXPECT_EQ(failureReason(failure),
              "/proc/" + std::to_string(::getpid()) + "/mem: Input/output error");
  }
}

}  // namespace
}  // namespace garnovik
