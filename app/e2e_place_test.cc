// The run's place is held: every path is resolved from the folder the run
// started in, opened once, never from a name the system reports for it.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/fixture_builder.h"
#include "tools/run_process.h"
#include "tools/temp_dir.h"
#include "tools/test_drive.h"

namespace garnovik {
namespace {

// Removes name in dir and everything under it, by descriptors, however deep.
void removeTree(int dir, const char* name) {
  int fd = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    DIR* d = ::fdopendir(fd);
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
      std::string entry = e->d_name;
      if (entry != "." && entry != "..") names.push_back(entry);
    }
    for (const std::string& entry : names) removeTree(::dirfd(d), entry.c_str());
    ::closedir(d);
    ::unlinkat(dir, name, AT_REMOVEDIR);
  } else {
    ::unlinkat(dir, name, 0);
  }
}

HomeNode relativeNode(const std::string& listing) {
  HomeNode node;
  node.config = configFile("Board", "Y", "Y", "", "", listing, "Y");
  node.areas = {"Uploads"};
  node.catalogueDirectory = "FILES\\";
  node.catalogueFilePath = "FILES/ALLFILES.DAT";
  FixtureFile f;
  f.name = "DEEP.ZIP";
  node.files = {f};
  return node;
}

// A home node whose path is longer than PATH_MAX: ".." still climbs to its
// parent, and the catalogue below it is found.
TEST(RunPlace, HomeNodeDeeperThanPathMax) {
  GARNOVIK_POSIX_ONLY("path lengths");
  TempDir dir;
  makeDirectory(dir.path + "/short");
  makeDirectory(dir.path + "/short/FILES");
  writeHomeNode(dir.path + "/short", relativeNode("..\\PARENT.TXT"));
  int top = ::open(dir.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(top, 0);
  const std::string level(200, 'd');
  int parent = ::openat(top, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (int i = 0; i < 25; ++i) {  // 25 * 201 bytes: beyond PATH_MAX
    ASSERT_EQ(::mkdirat(parent, level.c_str(), 0755), 0);
    int next = ::openat(parent, level.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ::close(parent);
    parent = next;
    ASSERT_GE(parent, 0);
  }
  ASSERT_EQ(::renameat(top, "short", parent, "NODE"), 0);
  int node = ::openat(parent, "NODE", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(node, 0);
  ProcessOptions options;
  options.dirDescriptor = node;
  ProcessResult result = runGarnovik(GARNOVIK_BINARY, options);
  EXPECT_EQ(result.exitStatus, 0) << visible(result.out) << result.err;
  EXPECT_EQ(result.err, "");
  struct stat st;
  EXPECT_EQ(::fstatat(parent, "PARENT.TXT", &st, 0), 0) << "not in the parent";
  EXPECT_NE(::fstatat(node, "PARENT.TXT", &st, 0), 0) << "written in the home node";
  ::close(node);
  ::close(parent);
  removeTree(top, level.c_str());
  ::close(top);
}

// The home node renamed, and a new folder put in its place, while the run
// reads the catalogue: the listing goes to the folder the run started in.
TEST(RunPlace, HomeNodeSwappedMidRunKeepsTheRunInItsFolder) {
  GARNOVIK_POSIX_ONLY("LD_PRELOAD");
  TempDir dir;
  const std::string home = dir.path + "/NODE";
  makeDirectory(home);
  makeDirectory(home + "/FILES");
  writeHomeNode(home, relativeNode("LIST.TXT"));
  ProcessOptions options = withFaultInjector(
      GARNOVIK_FAULT_INJECT, {"GARNOVIK_FAULT_SWAP_AT_OPEN=ALLFILES.DAT",
                              "GARNOVIK_FAULT_SWAP_FROM=" + home,
                              "GARNOVIK_FAULT_SWAP_TO=" + dir.path + "/MOVED"});
  options.dir = home;
  ProcessResult result = runGarnovik(GARNOVIK_BINARY, options);
  EXPECT_EQ(result.exitStatus, 0) << visible(result.out) << result.err;
  ASSERT_TRUE(fileExists(dir.path + "/MOVED/garnovik.cfg")) << "the swap did not happen";
  EXPECT_TRUE(isListing(readFile(dir.path + "/MOVED/LIST.TXT")));
  EXPECT_EQ(listDirectory(home), "");
}

// Started (as sudo -u does) in a folder below one its user may not search:
// the run works from the folder it holds.
TEST(RunPlace, UnsearchableAncestor) {
  GARNOVIK_POSIX_ONLY("permission bits");
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
  passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
  TempDir dir;  // mode 0700, root's
  makeDirectory(dir.path + "/WC");
  const std::string home = dir.path + "/WC/NODE";
  makeDirectory(home);
  makeDirectory(home + "/FILES");
  writeHomeNode(home, relativeNode("LIST.TXT"));
  ASSERT_EQ(::chmod(dir.path.c_str(), 0700), 0);
  ASSERT_EQ(::chown(home.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  ProcessOptions options;
  options.dir = home;
  options.user = nobody->pw_uid;
  options.group = nobody->pw_gid;
  ProcessResult result = runGarnovik(GARNOVIK_BINARY, options);
  EXPECT_EQ(result.exitStatus, 0) << visible(result.out) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(isListing(readFile(home + "/LIST.TXT")));
}

}  // namespace
}  // namespace garnovik
