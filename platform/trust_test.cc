#include "platform/trust.h"

#include <gtest/gtest.h>

namespace garnovik {
namespace {

constexpr long long kRoot = 0;
constexpr long long kBoard = 1000;
constexpr long long kThird = 2000;

EntryFacts entry(long long owner, unsigned mode, bool acl = false) {
  EntryFacts e;
  e.owner = owner;
  e.group = owner;
  e.mode = mode;
  e.extendedAcl = acl;
  return e;
}

TEST(TrustRules, WhoElseMayWrite) {
  struct Case {
    EntryFacts e;
    bool others;
    bool onlyRoot;
  } cases[] = {
      {entry(kRoot, 0755), false, true},       {entry(kRoot, 0700), false, true},
      {entry(kRoot, 02775), true, false},      {entry(kRoot, 0757), true, false},
      {entry(kRoot, 01777), true, false},      {entry(kRoot, 02755), false, true},
      {entry(kRoot, 0755, true), true, false}, {entry(kBoard, 0755), false, false},
      {entry(kBoard, 0664), true, false},      {entry(kBoard, 0600), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "owner " << c.e.owner << " mode " << std::oct << c.e.mode
                                    << (c.e.extendedAcl ? " with an ACL" : ""));
    EXPECT_EQ(othersMayWrite(c.e), c.others);
    EXPECT_EQ(isSharedFolder(c.e), c.others);
    EXPECT_EQ(onlyRootMayWrite(c.e), c.onlyRoot);
  }
}

TEST(TrustRules, EntriesOfAFolder) {
  struct Case {
    const char* name;
    EntryFacts folder;
    EntryFacts e;
    long long runUser;
    bool trusted;
    bool driveFolder;
  } cases[] = {
      {"anything in an unshared folder", entry(kBoard, 0755), entry(kThird, 0755), kBoard, true,
       false},
      {"a third user's in a sticky public folder", entry(kRoot, 01777), entry(kThird, 0755),
       kBoard, false, false},
      {"the run user's in a public folder", entry(kRoot, 01777), entry(kBoard, 0755), kBoard, true,
       true},
      {"root's in a public folder", entry(kRoot, 01777), entry(kRoot, 0755), kBoard, true, true},
      {"the folder owner's in a 2775 folder", entry(kThird, 02775), entry(kThird, 0755), kBoard,
       true, false},
      {"a third user's unshared folder above the drive", entry(kRoot, 0755), entry(kThird, 0755),
       kBoard, true, false},
      {"a folder in a folder with an ACL", entry(kBoard, 0755, true), entry(kThird, 0755), kBoard,
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isTrustedEntry(c.folder, c.e, c.runUser), c.trusted);
    EXPECT_EQ(isTrustedDriveFolder(c.folder, c.e, c.runUser), c.driveFolder);
  }
}

TEST(TrustRules, RootHeldWays) {
  struct Case {
    const char* name;
    bool heldSoFar;
    EntryFacts folder;
    EntryFacts e;
    bool held;
  } cases[] = {
      {"root's in a root folder only root writes", true, entry(kRoot, 0755), entry(kRoot, 0644),
       true},
      {"the way before it was not", false, entry(kRoot, 0755), entry(kRoot, 0644), false},
      {"root's link in a user's web folder", true, entry(kBoard, 0755), entry(kRoot, 0777), false},
      {"root's in a group-writable root folder", true, entry(kRoot, 02775), entry(kRoot, 0644),
       false},
      {"root's in a sticky public folder", true, entry(kRoot, 01777), entry(kRoot, 0644), false},
      {"a user's file in a root folder", true, entry(kRoot, 0755), entry(kBoard, 0644), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isRootHeldStep(c.heldSoFar, c.folder, c.e), c.held);
  }
}

TEST(TrustRules, FuseOwnerFromMountinfo) {
  const char kMountinfo[] =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "40 22 0:45 / /srv/c rw,nosuid,nodev,relatime shared:20 - fuse /dev/fuse "
      "rw,user_id=1000,group_id=1000,allow_other\n"
      "41 22 0:46 /home/a /mnt/b rw,relatime - fuse.bindfs bindfs "
      "rw,user_id=2000,group_id=2000,default_permissions\n"
      "42 22 0:47 / /mnt/s rw,relatime - fuse.sshfs host: rw,group_id=5,user_id=0\n"
      "43 22 0:48 / /mnt/t rw,relatime - tmpfs tmpfs rw,user_id=7\n"
      "44 22 0:49 / /mnt/n rw,relatime - fuseblk /dev/sdb1 rw,default_permissions\n"
      "45 22 0:50 / /mnt/x rw - fuse.x x rw,user_id=12x\n"
      // Every digit read, and no number longer than 19 digits.
      "46 22 259:9 / /mnt/n rw - fuse.n n rw,user_id=1999\n"
      "47 22 0:51 / /mnt/l rw - fuse.l l rw,user_id=1000000000000000000\n"
      "48 22 0:52 / /mnt/o rw - fuse.o o rw,user_id=10000000000000000000\n"
      // A device that is no MAJOR:MINOR; a line whose id has one digit.
      "49 22 12:x / /mnt/q rw - fuse q rw,user_id=3\n"
      "50 22 7 / /mnt/r rw - fuse r rw,user_id=3\n"
      "9 1 0:53 / /mnt/d rw - fuse d rw,user_id=4\n";
  struct Case {
    unsigned long major, minor;
    long long owner;
  } cases[] = {
      {8, 1, -1},   {0, 45, 1000}, {0, 46, 2000}, {0, 47, 0},
      {0, 48, -1},  {0, 49, -1},   {0, 50, -1},   {0, 4, -1},
      {259, 9, 1999}, {0, 51, 1000000000000000000}, {0, 52, -1},
      {12, 0, -1},    {7, 7, -1},   {0, 53, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << ":" << c.minor);
    EXPECT_EQ(fuseMountOwner(kMountinfo, c.major, c.minor), c.owner);
  }
  EXPECT_EQ(fuseMountOwner("40 22 0:45 / /srv/c rw - fuse", 0, 45), -1);
  EXPECT_EQ(fuseMountOwner("", 0, 45), -1);
}

}  // namespace
}  // namespace garnovik
