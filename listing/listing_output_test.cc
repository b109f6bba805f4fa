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

}  // namespace
}  // namespace garnovik
