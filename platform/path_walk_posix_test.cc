#include "platform/path_walk_posix.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "core/messages.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

// Links the walk refuses, however the kernel would take them: one to the
// folder it stands in or to the root (in the middle of a path they name a
// folder or loop), and loops, which end at the walk's own limit, promptly.
TEST(PathWalk, RefusesLinksThatNameAFolderOrLoop) {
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
    WalkStatus status;
    int error;
  } cases[] = {
      {"/dot/real/file", WalkStatus::kRefused, ELOOP},
      {"/root/tmp", WalkStatus::kRefused, ELOOP},
      {"/loop", WalkStatus::kRefused, ELOOP},
      {"/loop/file", WalkStatus::kRefused, ELOOP},
      {"/ping/file", WalkStatus::kRefused, ELOOP},
      {"/good/file", WalkStatus::kFound, 0},
      {"/real/..", WalkStatus::kRefused, kReasonNamesFolder},
      {"/real/file/more", WalkStatus::kMissing, ENOTDIR},
  };
  for (const Case& c : cases) {
    auto start = std::chrono::steady_clock::now();
    WalkedPath walked;
    EXPECT_EQ(walkPath(dir.path + c.path, walked), c.status) << c.path;
    EXPECT_EQ(walked.error, c.error) << c.path;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.path;
  }
}

// A chain of links is followed up to the walk's limit (40, as the kernel
// has it) and refused one link beyond; the walk's way names where the chain
// led.
TEST(PathWalk, FollowsAChainOfLinksUpToItsLimit) {
  TempDir dir;
  writeFile(dir.path + "/file", "x");
  for (int i = 1; i <= 41; ++i) {
    const std::string target = i == 1 ? "file" : "l" + std::to_string(i - 1);
    ASSERT_EQ(::symlink(target.c_str(), (dir.path + "/l" + std::to_string(i)).c_str()), 0);
  }
  for (int length : {1, 10, 40}) {
    WalkedPath walked;
    EXPECT_EQ(walkPath(dir.path + "/l" + std::to_string(length), walked), WalkStatus::kFound)
        << length;
    EXPECT_TRUE(walked.followedLink);
    EXPECT_EQ(walked.shown, dir.path + "/file") << length;
  }
  WalkedPath tooLong;
  EXPECT_EQ(walkPath(dir.path + "/l41", tooLong), WalkStatus::kRefused);
  EXPECT_EQ(tooLong.error, ELOOP);
  WalkedPath plain;
  EXPECT_EQ(walkPath(dir.path + "/file", plain), WalkStatus::kFound);
  EXPECT_FALSE(plain.followedLink);
  EXPECT_EQ(plain.shown, dir.path + "/file");
}

}  // namespace
}  // namespace garnovik
