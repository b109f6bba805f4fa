#include "listing/listing_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "core/failure.h"
#include "dospath/dos_path.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

// The listing's place in the folder dir, as the walk finds it.
Walked placeIn(const std::string& dir) {
  ScopedChdir enter(dir);
  return locateDosOutput("LIST.TXT", LocatedFile());
}

// The replacement's steps in order on a plain folder: the old listing stays
// as it was until the commit, which puts the new text in its place with the
// old permission bits, and leaves nothing else behind.
TEST(ListingOutput, ReplacesTheOldListingOnlyAtTheCommit) {
  TempDir dir;
  const std::string path = dir.path + "/LIST.TXT";
  writeFile(path, "old\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ListingOutput out;
  Walked place = placeIn(dir.path);
  openListing(out, place, "LIST.TXT", InputIdentities{});
  writeToListing(out, "new ", 4);
  writeToListing(out, "text\r\n", 6);
  EXPECT_EQ(readFile(path), "old\r\n");
  commitListing(out);
  EXPECT_EQ(readFile(path), "new text\r\n");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(listDirectory(dir.path), "LIST.TXT");
}

// A listing never committed leaves the old one and no temporary file.
TEST(ListingOutput, AbandonedListingLeavesTheOldOne) {
  TempDir dir;
  const std::string path = dir.path + "/LIST.TXT";
  writeFile(path, "old\r\n");
  {
    ListingOutput out;
    Walked place = placeIn(dir.path);
    openListing(out, place, "LIST.TXT", InputIdentities{});
    writeToListing(out, "partial", 7);
  }
  EXPECT_EQ(readFile(path), "old\r\n");
  EXPECT_EQ(listDirectory(dir.path), "LIST.TXT");
}

// Only our own temporary names give a pid: what a later run may remove.
TEST(ListingOutput, TemporaryNamesGiveTheirPid) {
  struct Case {
    const char* name;
    long pid;
  } cases[] = {
      {".garnovik-4242-0123456789abcdef.tmp", 4242},
      {".garnovik-1-a.tmp", 1},
      {".garnovik-999999999-0123456789abcdef.tmp", 999999999},
      {".garnovik-1000000000-0123456789abcdef.tmp", 1000000000},  // the longest taken
      {".garnovik-1000000010-0123456789abcdef.tmp", 0},
      {".garnovik-99999999999999999999-0123456789abcdef.tmp", 0},  // no pid is that long
      {".garnovik-4242-x0123456789abcdef.tmp", 0},                 // the random part's first
      {".garnovik-4242x-0123456789abcdef.tmp", 0},                 // a stray character
      {".garnovik-4242-.tmp", 0},                                  // no random part
      {".garnovik--0123456789abcdef.tmp", 0},                      // no pid
      {".garnovik-4242-0123456789ABCDEF.tmp", 0},                  // not our digits
      {".garnovik-4242-0123456789abcdef.tmpx", 0},
      {"garnovik-4242-0123456789abcdef.tmp", 0},
      {".garnovik-4242-0123456789abcdef", 0},
      {".garnovik-.tmp", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(tempNamePid(c.name), c.pid) << c.name;
}

}  // namespace
}  // namespace garnovik
