#include "dospath/walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "core/messages.h"
#include "dospath/dos_path.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

// Links the walk refuses, however the kernel would take them: one to the
// folder it stands in or to the root (in the middle of a path they name a
// folder or loop), and loops, which end at the walk's own limit, promptly.
TEST(Walk, RefusesLinksThatNameAFolderOrLoop) {
  TempDir dir;
  makeDirectory(dir.path + "/real");
  writeFile(dir.path + "/real/file", "x");
  ASSERT_EQ(::symlink(".", (dir.path + "/dot").c_str()), 0);
  ASSERT_EQ(::symlink("/", (dir.path + "/root").c_str()), 0);
  ASSERT_EQ(::symlink("loop", (dir.path + "/loop").c_str()), 0);
  ASSERT_EQ(::symlink("pong", (dir.path + "/ping").c_str()), 0);
  ASSERT_EQ(::symlink("ping", (dir.path + "/pong").c_str()), 0);
  ASSERT_EQ(::symlink("real", (dir.path + "/good").c_str()), 0);
  struct Case {
    const char* path;
    int error;
  } cases[] = {
      {"/dot/real/file", ELOOP},
      {"/root/tmp", ELOOP},
      {"/loop", ELOOP},
      {"/loop/file", ELOOP},
      {"/ping/file", ELOOP},
      {"/good/file", 0},
      {"/real/..", kReasonNamesFolder},
      {"/real/file/more", ENOTDIR},
  };
  for (const Case& c : cases) {
    auto start = std::chrono::steady_clock::now();
    Walked walked;
    walkHostPath(dir.path + c.path, walked);
    EXPECT_EQ(walked.error, c.error) << c.path;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.path;
  }
}

// A chain of links is followed up to the walk's limit (40, as the kernel
// has it) and refused one link beyond; the walk's way names where the chain
// led.
TEST(Walk, FollowsAChainOfLinksUpToItsLimit) {
  TempDir dir;
  writeFile(dir.path + "/file", "x");
  for (int i = 1; i <= 41; ++i) {
    const std::string target = i == 1 ? "file" : "l" + std::to_string(i - 1);
    ASSERT_EQ(::symlink(target.c_str(), (dir.path + "/l" + std::to_string(i)).c_str()), 0);
  }
  for (int length : {1, 10, 40}) {
    Walked walked;
    walkHostPath(dir.path + "/l" + std::to_string(length), walked);
    EXPECT_EQ(walked.error, 0) << length;
    EXPECT_EQ(walked.shown, dir.path + "/file") << length;
    EXPECT_EQ(walked.chosen, dir.path + "/l" + std::to_string(length)) << length;
  }
  Walked tooLong;
  walkHostPath(dir.path + "/l41", tooLong);
  EXPECT_EQ(tooLong.error, ELOOP);
  // Without a link, the path as written, its ".." included.
  makeDirectory(dir.path + "/sub");
  Walked plain;
  walkHostPath(dir.path + "/sub/../file", plain);
  EXPECT_EQ(plain.error, 0);
  EXPECT_EQ(plain.shown, dir.path + "/sub/../file");
  EXPECT_EQ(plain.chosen, plain.shown);
}

// What is opened must be a regular file: a FIFO (never waited for) or a
// folder at the input's name does not open, and says why; nor does a name
// that is not there.
TEST(Walk, OnlyARegularFileOpens) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path + "/fifo").c_str(), 0666), 0);
  makeDirectory(dir.path + "/folder");
  struct Case {
    const char* name;
    int error;
  } cases[] = {{"fifo", kReasonNotRegularFile}, {"folder", EISDIR}, {"absent", ENOENT}};
  for (const Case& c : cases) {
    InputFile file;
    EXPECT_FALSE(openHostPath(file, dir.path + "/" + c.name, "INPUT")) << c.name;
    EXPECT_EQ(file.error, c.error) << c.name;
    EXPECT_EQ(file.handle, -1) << c.name;
  }
}

// What the walk chose is what is opened: a file put in its place after the
// walk is not read.
TEST(Walk, OpensTheEntryItChoseAndNoOther) {
  TempDir dir;
  writeFile(dir.path + "/FILEAREA.DAT", "first");
  ScopedChdir enter(dir.path);
  Folder run;
  ASSERT_EQ(openRunFolder(run), 0);
  Walked walked;
  walkDos(run, std::string(), true, {"filearea.dat"}, WalkFor::kInput, walked);
  ASSERT_EQ(walked.error, 0);
  EXPECT_EQ(walked.name, "FILEAREA.DAT");
  ASSERT_EQ(::rename("FILEAREA.DAT", "OLD.DAT"), 0);
  writeFile(dir.path + "/FILEAREA.DAT", "second");
  InputFile file;
  EXPECT_FALSE(openWalked(file, walked, "FILEAREA.DAT"));
  EXPECT_EQ(file.error, ENOENT);
}

}  // namespace
}  // namespace garnovik
