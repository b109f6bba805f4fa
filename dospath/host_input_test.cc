#include "dospath/host_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "core/failure.h"
#include "dospath/dos_path.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

TEST(HostInput, ReadsInFullUntilTheEnd) {
  TempDir dir;
  std::string path = dir.path + "/data";
  std::ofstream(path, std::ios::binary) << "0123456789";
  InputFile file;
  ASSERT_TRUE(openHostPath(file, path, "DATA"));
  uint8_t buffer[16];
  EXPECT_EQ(readInput(file, buffer, 4), 4u);
  seekInput(file, 8);
  EXPECT_EQ(readInput(file, buffer, 16), 2u);
  EXPECT_EQ(buffer[0], '8');
  EXPECT_EQ(readInput(file, buffer, 16), 0u);
  seekInput(file, 100);  // beyond the end: reads give nothing
  EXPECT_EQ(readInput(file, buffer, 16), 0u);
}

TEST(HostInput, ReadErrorIsNotTheEndOfTheFile) {
  // The process's own memory reads as a regular file, but its first page is
  // never mapped: the read fails.
  InputFile file;
  ASSERT_TRUE(openHostPath(file, "/proc/self/mem", "C:\\WC\\ALLFILES.DAT"));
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
