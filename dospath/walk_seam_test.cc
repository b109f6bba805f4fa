// The walk over a file system in memory (tools/fake_folder.h): third users'
// entries, run users who are not root, and primitives that fail, in-process.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/messages.h"
#include "dospath/walk.h"
#include "tools/fake_folder.h"

namespace garnovik {
namespace {

constexpr long long kRoot = 0;
constexpr long long kBoard = 1000;
constexpr long long kThird = 2000;

struct Ended {
  int error = 0;
  std::string at;     // the entry found and not refused, "" when none
  std::string shown;  // the path the reasons name
};

Ended walk(std::vector<std::string> components, WalkFor purpose) {
  Folder run;
  EXPECT_EQ(openRunFolder(run), 0);
  Walked walked;
  walkDos(run, std::string(), true, components, purpose, walked);
  Ended ended;
  ended.error = walked.error;
  if (walked.exists && walked.error == 0) {
    ended.at = fake::pathOfIdentity(walked.entry.identity.index);
  }
  ended.shown = walked.shown;
  return ended;
}

// A board's node (/node, the board's own) with a public folder (/node/PUB,
// root's, 1777) that a third user may fill.
void boardNode() {
  fake::reset();
  fake::folder("/node", kBoard, 0755);
  fake::folder("/node/PUB", kRoot, 01777);
  fake::folder("/srv", kRoot, 0755);
  fake::file("/srv/target", kThird);
  fake::runIn("/node");
}

// Whom the walk trusts in a public folder, for a run as the board's user and
// as root: another user's entries there are passed over for a trusted one
// that differs only in case, never followed as links, and never taken as
// garnovik.cfg; in a folder nobody else may write, every entry is trusted.
TEST(WalkSeam, AThirdUsersEntriesInAPublicFolder) {
  struct Case {
    const char* name;
    void (*plant)();
    std::vector<std::string> components;
    WalkFor purpose;
    int error;
    const char* at;
    const char* shown;
    // Where a run as root ends instead, when elsewhere: root trusts only
    // root's and the folder owner's entries there.
    const char* atAsRoot = nullptr;
    const char* shownAsRoot = nullptr;
  } cases[] = {
      {"a third user's file beside the run user's of another case",
       [] {
         fake::file("/node/PUB/filearea.dat", kThird);
         fake::file("/node/PUB/FILEAREA.DAT", kBoard);
       },
       {"PUB", "filearea.dat"}, WalkFor::kInput, 0, "/node/PUB/FILEAREA.DAT",
       "PUB/FILEAREA.DAT", "/node/PUB/filearea.dat", "PUB/filearea.dat"},
      {"a third user's file alone is read",
       [] { fake::file("/node/PUB/filearea.dat", kThird); }, {"PUB", "FILEAREA.DAT"},
       WalkFor::kInput, 0, "/node/PUB/filearea.dat", "PUB/filearea.dat"},
      {"a third user's file is no garnovik.cfg",
       [] { fake::file("/node/PUB/garnovik.cfg", kThird); }, {"PUB", "garnovik.cfg"},
       WalkFor::kConfig, kReasonOthersFile, "", "PUB/garnovik.cfg"},
      {"a third user's link is not followed",
       [] { fake::link("/node/PUB/LIST.TXT", "/srv/target", kThird); }, {"PUB", "LIST.TXT"},
       WalkFor::kListing, kReasonPlantedLink, "", "PUB/LIST.TXT"},
      {"nor for an input", [] { fake::link("/node/PUB/ALLFILES.DAT", "/srv/target", kThird); },
       {"PUB", "ALLFILES.DAT"}, WalkFor::kInput, kReasonPlantedLink, "", "PUB/ALLFILES.DAT"},
      {"a third user's folder is not entered for the listing",
       [] { fake::folder("/node/PUB/WEB", kThird, 0755); }, {"PUB", "WEB", "LIST.TXT"},
       WalkFor::kListing, kReasonUntrustedFolder, "", "PUB/WEB/LIST.TXT"},
      {"but is for an input", [] {
         fake::folder("/node/PUB/CAT", kThird, 0755);
         fake::file("/node/PUB/CAT/ALLFILES.DAT", kThird);
       },
       {"PUB", "CAT", "ALLFILES.DAT"}, WalkFor::kInput, 0, "/node/PUB/CAT/ALLFILES.DAT",
       "PUB/CAT/ALLFILES.DAT"},
      {"a new listing's way through a third user's folder, behind the board's link",
       [] {
         fake::link("/node/OUT", "PUB/THIRD", kBoard);
         fake::folder("/node/PUB/THIRD", kThird, 0755);
       },
       {"OUT", "NEW.TXT"}, WalkFor::kListing, kReasonUntrustedFolder, "", "PUB/THIRD"},
      {"in the board's own folder a third user's link is followed",
       [] { fake::link("/node/LIST.TXT", "/srv/target", kThird); }, {"LIST.TXT"},
       WalkFor::kListing, 0, "/srv/target", "/srv/target"},
  };
  for (long long user : {kBoard, kRoot}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", run as " << user);
      boardNode();
      fake::runAs(user);
      c.plant();
      const Ended ended = walk(c.components, c.purpose);
      const bool asRoot = user == kRoot && c.atAsRoot != nullptr;
      EXPECT_EQ(ended.error, c.error);
      EXPECT_EQ(ended.at, asRoot ? c.atAsRoot : c.at);
      EXPECT_EQ(ended.shown, asRoot ? c.shownAsRoot : c.shown);
    }
  }
}

// A run that stays root reads an input only along a way that root alone
// holds, and names the first entry on it that root does not; it follows a
// link on the listing's path only when root holds it.
TEST(WalkSeam, ARunThatStaysRootKeepsToWhatRootHolds) {
  struct Case {
    const char* name;
    std::vector<std::string> components;
    WalkFor purpose;
    int error;
    const char* shown;
  } cases[] = {
      {"root's catalogue in root's folders", {"CAT", "ALLFILES.DAT"}, WalkFor::kInput, 0,
       "CAT/ALLFILES.DAT"},
      {"a link into the board's folder", {"LINKED", "ALLFILES.DAT"}, WalkFor::kInput,
       kReasonNotRootHeld, "/srv/board"},
      {"the board's file in root's folder, named as the folder holds it",
       {"cat", "board.dat"}, WalkFor::kInput, kReasonNotRootHeld, "CAT/BOARD.DAT"},
      {"the board's link at the listing's name, in the board's folder",
       {"WEB", "LIST.TXT"}, WalkFor::kListing, kReasonLinkNotRootHeld, "WEB/LIST.TXT"},
      {"root's link at the listing's name", {"LIST.TXT"}, WalkFor::kListing, 0, "/srv/list"},
      {"a new listing behind the board's link to its folder", {"LISTS", "NEW.TXT"},
       WalkFor::kListing, kReasonLinkNotRootHeld, "LISTS/NEW.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::reset();
    fake::folder("/node", kRoot, 0755);
    fake::folder("/node/CAT", kRoot, 0755);
    fake::file("/node/CAT/ALLFILES.DAT", kRoot);
    fake::file("/node/CAT/BOARD.DAT", kBoard);
    fake::link("/node/LINKED", "/srv/board", kRoot);
    fake::folder("/node/WEB", kBoard, 0755);
    fake::link("/node/WEB/LIST.TXT", "/srv/list", kBoard);
    fake::link("/node/LIST.TXT", "/srv/list", kRoot);
    fake::link("/node/LISTS", "/srv/board", kBoard);
    fake::folder("/srv", kRoot, 0755);
    fake::folder("/srv/board", kBoard, 0755);
    fake::file("/srv/board/ALLFILES.DAT", kRoot);
    fake::file("/srv/list", kRoot);
    fake::runIn("/node");
    fake::staysRoot(true);
    const Ended ended = walk(c.components, c.purpose);
    EXPECT_EQ(ended.error, c.error);
    EXPECT_EQ(ended.shown, c.shown);
  }
}

// A primitive that fails says why, naming the path as written on; a folder
// that cannot be listed still serves the name as written.
TEST(WalkSeam, APrimitiveThatFailsIsTheReason) {
  struct Case {
    const char* primitive;
    const char* path;
    int injected;
    std::vector<std::string> components;
    int error;
    const char* at;
    const char* shown;
  } cases[] = {
      {"listFolder", "/node/Files", EIO, {"FILES", "ALLFILES.DAT"}, 0,
       "/node/Files/ALLFILES.DAT", "Files/ALLFILES.DAT"},
      {"listFolder", "/node/Files", EIO, {"FILES", "allfiles.dat"}, ENOENT, "",
       "Files/allfiles.dat"},
      {"statAt", "/node/Files", EACCES, {"FILES", "ALLFILES.DAT"}, EACCES, "",
       "Files/ALLFILES.DAT"},
      {"openFolderAt", "/node/Files", EIO, {"FILES", "ALLFILES.DAT"}, EIO, "",
       "Files/ALLFILES.DAT"},
      {"readLinkAt", "/node/LINK.DAT", EIO, {"LINK.DAT"}, EIO, "", "LINK.DAT"},
      {"openParentFolder", "/node", EIO, {"UP.DAT"}, EIO, "", "UP.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.primitive << " on " << c.path);
    fake::reset();
    fake::folder("/node", kBoard, 0755);
    fake::folder("/node/Files", kBoard, 0755);
    fake::file("/node/Files/ALLFILES.DAT", kBoard);
    fake::link("/node/LINK.DAT", "Files/ALLFILES.DAT", kBoard);
    fake::link("/node/UP.DAT", "../node/Files/ALLFILES.DAT", kBoard);
    fake::runIn("/node");
    fake::runAs(kBoard);
    fake::failOn(c.primitive, c.path, c.injected);
    const Ended ended = walk(c.components, WalkFor::kInput);
    EXPECT_EQ(ended.error, c.error);
    EXPECT_EQ(ended.at, c.at);
    EXPECT_EQ(ended.shown, c.shown);
  }
}

}  // namespace
}  // namespace garnovik
