/*
 * Checks the ownership rules against tables of made-up entries, so no real files or users are
 * needed. Each table row gives the facts and the expected answers, and a trace names the row when
 * an expectation fails.
 */
#include "dospath/trust_rules.h"

#include <gtest/gtest.h>

namespace garnovik {
namespace {

constexpr long long kRoot = 0;
// kBoard is the run user in the folder cases, while kThird is neither root nor the run user.
constexpr long long kBoard = 1000;
constexpr long long kThird = 2000;

// The group gets the owner's number, so root's entries also have group 0; the table still expects
// 02775 on them to count as writable by others.
EntryFacts entry(long long owner, unsigned mode, bool acl = false) {
  EntryFacts e;
  e.owner = owner;
  e.group = owner;
  e.mode = mode;
  e.extendedAcl = acl;
  return e;
}

// Group write alone is enough to count, as with 0664, while the setgid bit in 02755 is not. An ACL
// counts even where the mode is 0755.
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
    // The owner is streamed before std::oct, so it prints in decimal and only the mode in octal.
    SCOPED_TRACE(testing::Message() << "owner " << c.e.owner << " mode " << std::oct << c.e.mode
                                    << (c.e.extendedAcl ? " with an ACL" : ""));
    EXPECT_EQ(othersMayWrite(c.e), c.others);
    EXPECT_EQ(isSharedFolder(c.e), c.others);
    EXPECT_EQ(onlyRootMayWrite(c.e), c.onlyRoot);
  }
}

// The two answers part where a third user owns the entry: in that user's own 2775 folder it passes
// the entry rule as the folder owner's, yet fails as a drive folder, since 2000 is neither 0 nor
// 1000.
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

// Each false row breaks just one of the three conditions. The link's own mode 0777 plays no part:
// that row fails because user 1000 owns the folder.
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

}  // namespace
}  // namespace garnovik
