/*
 * Checks fuseMountOwner, and through it parseFuseMount, by looking devices up in one fixed
 * mountinfo text and comparing the owner found.
 */
#include "platform/trust.h"

#include <gtest/gtest.h>

namespace garnovik {
namespace {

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
  // The -1 cases differ in cause: 8:1 and 0:48 are not of a FUSE type (0:48 despite its user_id=),
  // 0:49 names no user, 0:50 has 12x for a number, 0:52 has 20 digits, and 0:4 is merely the start
  // of 0:45.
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
    // Names the device in a failure's message, since all cases share one check.
    SCOPED_TRACE(testing::Message() << c.major << ":" << c.minor);
    EXPECT_EQ(fuseMountOwner(kMountinfo, c.major, c.minor), c.owner);
  }
  // Cut off after its type, the line still counts as a FUSE mount, but its super options are empty
  // and so name no owner.
  EXPECT_EQ(fuseMountOwner("40 22 0:45 / /srv/c rw - fuse", 0, 45), -1);
  EXPECT_EQ(fuseMountOwner("", 0, 45), -1);
}

}  // namespace
}  // namespace garnovik
