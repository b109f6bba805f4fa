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

}  // namespace
}  // namespace garnovik
