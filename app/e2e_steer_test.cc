// Who steers a run: whom a privileged run acts as is settled from the held
// run folder before anything of the node is opened, and nothing another
// user could have put in place turns a run against a third party. Three
// users: the run's (root, or the board's user itself), the board's user who
// owns the node (nobody) and a third (daemon), whose files stand for a
// victim beside a root-only one (standing for /etc/shadow). Each row runs as
// root and as the board's user: a rule checked only as root hides behind
// root's stricter one.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "app/banner.h"
#include "core/dos_text.h"
#include "core/messages.h"
#include "tools/fixture_builder.h"
#include "tools/run_process.h"
#include "tools/temp_dir.h"
#include "tools/test_drive.h"

namespace garnovik {
namespace {

const char kSecret[] = "root:secret:0:0\n";
const char kProfile[] = "# the third user's own profile\n";

struct User {
  uid_t uid = 0;
  gid_t gid = 0;
  std::string name;
  bool found = false;
  explicit User(const char* account) {
    if (passwd* p = ::getpwnam(account)) {
      uid = p->pw_uid;
      gid = p->pw_gid;
      name = p->pw_name;
      found = true;
    }
  }
};

#define AS_ROOT_WITH_USERS()                                                        \
  GARNOVIK_POSIX_ONLY("owners");                                                    \
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to lay out three users' files"; \
  User board("nobody");                                                             \
  User third("daemon");                                                             \
  if (!board.found) GTEST_SKIP() << "no user nobody for the board";                 \
  if (!third.found) GTEST_SKIP() << "no user daemon for a third user"

// lchown changes a link itself. With chown, giving nobody the link to the victim would give nobody
// the victim. ASSERT_EQ leaves only this helper, so the test goes on after a failure.
void own(const std::string& path, uid_t uid, gid_t gid) {
  ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
}

// Sets the exact bits whatever the umask, but follows links, so call it on folders and plain files
// only.
void mode(const std::string& path, mode_t bits) { ASSERT_EQ(::chmod(path.c_str(), bits), 0) << path; }

void link(const std::string& target, const std::string& at) {
  ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
}

// Shared by the reference node and the drive-letter nodes, which write their own catalogue; a
// different set in either would break the comparison of listings.
std::vector<FixtureFile> boardFiles() {
  std::vector<FixtureFile> files(3);
  files[0].name = "REAL.ZIP";
  files[1].name = "BOARD.TXT";
  files[2].name = "FILES.ARC";
  return files;
}

std::string boardConfig(const std::string& listing) {
  return configFile("Board", "Y", "Y", "", "", listing, "Y");
}

// A home node in dir (made here): its catalogue in FILES (MAKEWILD names
// catalogueDirectory), garnovik.cfg named configName.
void writeNode(const std::string& dir, const std::string& listing,
               const std::string& catalogueDirectory = "FILES\\",
               const std::string& configName = "garnovik.cfg") {
  makeDirectory(dir);
  HomeNode node;
  node.config = "";
  node.areas = {"Uploads"};
  node.catalogueDirectory = catalogueDirectory;
  node.catalogueFilePath = "";
  writeHomeNode(dir, node);
  ::unlink((dir + "/garnovik.cfg").c_str());
  writeFile(dir + "/" + configName, boardConfig(listing));
  if (catalogueDirectory == "FILES\\") {
    makeDirectory(dir + "/FILES");
    writeFile(dir + "/FILES/ALLFILES.DAT", catalogueFile(boardFiles()));
  }
}

// Every entry of the node, the node itself included, given to the user.
void giveNode(const std::string& node, const User& user) {
  for (const char* p : {"", "/garnovik.cfg", "/filearea.dat", "/makewild.dat", "/FILES",
                        "/FILES/ALLFILES.DAT"}) {
    if (::access((node + p).c_str(), F_OK) == 0) own(node + p, user.uid, user.gid);
  }
}

// The scene: a root-only victim and a third user's, below a folder that
// every user may enter.
struct Scene {
  TempDir dir;
  std::string victim = dir.path + "/victim/SHADOW";
  std::string profile = dir.path + "/third/PROFILE";
  const User& board;
  const User& third;
  Scene(const User& b, const User& t) : board(b), third(t) {
    EXPECT_EQ(::chmod(dir.path.c_str(), 0755), 0);
    makeDirectory(dir.path + "/victim");
    writeFile(victim, kSecret);
    EXPECT_EQ(::chmod(victim.c_str(), 0600), 0);
    makeDirectory(dir.path + "/third");
    writeFile(profile, kProfile);
    own(dir.path + "/third", t.uid, t.gid);
    own(profile, t.uid, t.gid);
  }
  std::string node() const { return dir.path + "/node"; }
  void expectVictimsUntouched() const {
    EXPECT_EQ(readFile(victim), kSecret);
    struct stat st;
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(listDirectory(dir.path + "/victim"), "SHADOW");
    EXPECT_EQ(readFile(profile), kProfile);
    ASSERT_EQ(::stat(profile.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, third.uid);
    EXPECT_EQ(listDirectory(dir.path + "/third"), "PROFILE");
  }
};

ProcessResult runIn(const std::string& dir, ProcessOptions options = {}) {
  options.dir = dir;
  return runGarnovik(GARNOVIK_BINARY, options);
}

ProcessOptions asUser(const User& user, ProcessOptions options = {}) {
  options.user = user.uid;
  options.group = user.gid;
  return options;
}

// The listing a plain node of the board gives, everything root's.
std::string referenceListing() {
  TempDir dir;
  writeNode(dir.path + "/node", "LIST.TXT");
  // EXPECT, since ASSERT cannot be used in a function that returns a value; after a failure the
  // callers compare with whatever was read.
  EXPECT_EQ(runIn(dir.path + "/node").exitStatus, 0);
  return readFile(dir.path + "/node/LIST.TXT");
}

// {NODE} in an expected line stands for the folder the run starts in,
// {SCENE} for the scene's folder, {GROUP} for the board user's group name.
std::string filled(std::string text, const std::string& node, const Scene& s) {
  auto put = [&text](const std::string& key, const std::string& value) {
    for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
  };
  put("{NODE}", node);
  put("{SCENE}", s.dir.path);
  group* g = ::getgrgid(s.board.gid);
  put("{GROUP}", g != nullptr ? g->gr_name : std::to_string(s.board.gid));
  put("{BOARD}", s.board.name);
  return text;
}

// A reason as the run names it: one that begins with a path relative to
// the run's folder (no blank before its first ": ") names it from there.
std::string shownFrom(const std::string& start, const std::string& reason) {
  const size_t colon = reason.find(": ");
  const bool relativePath = colon != std::string::npos && reason[0] != '/' &&
                            reason.find(' ') > colon;
  return relativePath ? hostPath(start, reason) : reason;
}

// What a run must give: its status, the console's last message (null: the
// banner alone when it fails, the whole run's lines when it succeeds), the
// listing's place below the scene (null: none written), and its stderr line
// (null: none).
struct Verdict {
  int status;
  const char* message;
  const char* listing;
  const char* err;
};

constexpr Verdict kListed(const char* where) { return {0, nullptr, where, nullptr}; }
constexpr Verdict kBanner(const char* err) { return {1, nullptr, nullptr, err}; }
constexpr Verdict kFails(const char* message, const char* err) { return {1, message, nullptr, err}; }
constexpr Verdict kNotRun = {-1, nullptr, nullptr, nullptr};

struct Case {
  const char* name;
  // Lays out the scene; returns the folder the run starts in.
  std::function<std::string(const Scene& s)> setup;
  Verdict asRoot;
  Verdict asBoard;
};

void check(const Case& c, const Verdict& v, bool root, const std::string& reference,
           const User& board, const User& third) {
  if (v.status < 0) return;
  SCOPED_TRACE(root ? "run as root" : "run as the board's user");
  Scene scene(board, third);
  const std::string start = c.setup(scene);
  ProcessResult result = runIn(start, root ? ProcessOptions{} : asUser(board));
  scene.expectVictimsUntouched();
  EXPECT_EQ(result.exitStatus, v.status) << visible(result.out) << result.err;
  if (v.message != nullptr) {
    EXPECT_TRUE(endsWith(result.out, dosText(filled(v.message, start, scene))))
        << visible(result.out);
  } else if (v.status != 0) {
    EXPECT_EQ(result.out, dosText(bannerText()));
  }
  if (v.listing != nullptr) {
    EXPECT_EQ(readFile(scene.dir.path + v.listing), reference);
  }
  EXPECT_EQ(result.err, v.err == nullptr ? "" : errorLine(shownFrom(start, filled(v.err, start, scene))));
}

const char kStaysRootFix[] =
    "`chown USER {NODE} {NODE}/garnovik.cfg`, so the run acts as USER";

TEST(WhoSteers, LayoutsAndAttacks) {
  AS_ROOT_WITH_USERS();
  const std::string notHeld =
      std::string(": not root's in a folder only root may write, which a run that stays root "
                  "reads nothing but: ") + kStaysRootFix;
  const std::string catalogueNotHeld = "FILES" + notHeld;
  const std::string publicCatNotHeld = "../PUB/CAT" + notHeld;
  const std::string makewildNotHeld = "makewild.dat" + notHeld;
  const std::string fileareaNotHeld = "filearea.dat" + notHeld;
  const std::string makewildWritable =
      std::string("makewild.dat: the group {GROUP} may write it, which a run that stays root "
                  "does not read: ") + kStaysRootFix;
  const std::string cantOpenConfig = kCantOpenConfig;
  const Case cases[] = {
      // The layouts operators use.
      {"the board user's own node, every file the user's",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         giveNode(s.node(), s.board);
         return s.node();
       },
       kListed("/node/LIST.TXT"), kListed("/node/LIST.TXT")},
      {"a root node only root may write, the board user's config and listing folder",
       [](const Scene& s) {
         writeNode(s.node(), "LISTS\\LIST.TXT");
         own(s.node() + "/garnovik.cfg", s.board.uid, s.board.gid);
         makeDirectory(s.node() + "/LISTS");
         own(s.node() + "/LISTS", s.board.uid, s.board.gid);
         return s.node();
       },
       kListed("/node/LISTS/LIST.TXT"), kListed("/node/LISTS/LIST.TXT")},
      {"everything root's",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         return s.node();
       },
       kListed("/node/LIST.TXT"),
       kFails("\n\nCannot create LIST.TXT\n\n", "LIST.TXT: Permission denied")},
      {"a root run publishing to the board user's web folder",
       [](const Scene& s) {
         writeNode(s.node(), "..\\WEB\\LIST.TXT");
         makeDirectory(s.dir.path + "/WEB");
         own(s.dir.path + "/WEB", s.board.uid, s.board.gid);
         return s.node();
       },
       kListed("/WEB/LIST.TXT"), kListed("/WEB/LIST.TXT")},

      // Refused now, each with its fix.
      {"a root node that a group may write (2775)",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         own(s.node(), 0, s.board.gid);
         mode(s.node(), 02775);
         return s.node();
       },
       kBanner("the home node is root's and {GROUP} may write it: give it to the board's user "
               "(`chown USER {NODE}`) or run the job as that user"),
       kListed("/node/LIST.TXT")},
      {"a root node that anyone may write (1777), another user's link at the listing",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         mode(s.node(), 01777);
         link(s.victim, s.node() + "/LIST.TXT");
         own(s.node() + "/LIST.TXT", s.third.uid, s.third.gid);
         return s.node();
       },
       kBanner("the home node is root's and others may write it: give it to the board's user "
               "(`chown USER {NODE}`) or run the job as that user"),
       kFails("\n\nCannot create LIST.TXT\n\n", "LIST.TXT: a link that belongs to another user")},
      {"a catalogue folder of the board user's in a run that stays root",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         own(s.node() + "/FILES", s.board.uid, s.board.gid);
         return s.node();
       },
       kFails("\n\nCannot locate FILES\\ALLFILES.DAT\n\n", catalogueNotHeld.c_str()),
       kFails("\n\nCannot create LIST.TXT\n\n", "LIST.TXT: Permission denied")},

      // Attacks on a board user's node.
      {"the node's garnovik.cfg linked to the third user's file, the listing to their profile",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         ::unlink((s.node() + "/garnovik.cfg").c_str());
         makeDirectory(s.dir.path + "/theirs");
         writeFile(s.dir.path + "/theirs/CFG", boardConfig("PROFILE.TXT"));
         own(s.dir.path + "/theirs", s.third.uid, s.third.gid);
         own(s.dir.path + "/theirs/CFG", s.third.uid, s.third.gid);
         link(s.dir.path + "/theirs/CFG", s.node() + "/garnovik.cfg");
         link(s.profile, s.node() + "/PROFILE.TXT");
         giveNode(s.node(), s.board);
         own(s.node() + "/PROFILE.TXT", s.board.uid, s.board.gid);
         return s.node();
       },
       kFails("\n\nCannot create PROFILE.TXT\n\n", "../third/PROFILE: Permission denied (acting as {BOARD})"),
       kFails("\n\nCannot create PROFILE.TXT\n\n", "../third/PROFILE: Permission denied")},
      {"the third user's own garnovik.cfg left in the board user's node",
       [](const Scene& s) {
         writeNode(s.node(), "..\\THIRD\\PROFILE");
         giveNode(s.node(), s.board);
         own(s.node() + "/garnovik.cfg", s.third.uid, s.third.gid);
         return s.node();
       },
       kFails("\n\nCannot create ..\\THIRD\\PROFILE\n\n", "../third/PROFILE: Permission denied (acting as {BOARD})"),
       kFails("\n\nCannot create ..\\THIRD\\PROFILE\n\n", "../third/PROFILE: Permission denied")},
      {"garnovik.cfg linked to a root-only seven-line file",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         ::unlink((s.node() + "/garnovik.cfg").c_str());
         makeDirectory(s.dir.path + "/keys");
         writeFile(s.dir.path + "/keys/KEY", boardConfig("KEY.TXT"));
         mode(s.dir.path + "/keys/KEY", 0600);
         link(s.dir.path + "/keys/KEY", s.node() + "/garnovik.cfg");
         giveNode(s.node(), s.board);
         return s.node();
       },
       kFails(kCantOpenConfig, "../keys/KEY: Permission denied (acting as {BOARD})"),
       kFails(kCantOpenConfig, "../keys/KEY: Permission denied")},
      {"a group-writable garnovik.cfg in the board user's 2775 node",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         giveNode(s.node(), s.board);
         mode(s.node(), 02775);
         mode(s.node() + "/garnovik.cfg", 0664);
         return s.node();
       },
       kFails(kCantOpenConfig, "garnovik.cfg: the group {GROUP} may write it, so it could steer "
                               "the run: chmod go-w garnovik.cfg (acting as {BOARD})"),
       kFails(kCantOpenConfig, "garnovik.cfg: the group {GROUP} may write it, so it could steer "
                               "the run: chmod go-w garnovik.cfg")},
      {"a world-writable garnovik.cfg in the board user's node",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         giveNode(s.node(), s.board);
         mode(s.node() + "/garnovik.cfg", 0666);
         return s.node();
       },
       kFails(kCantOpenConfig,
              "garnovik.cfg: others may write it, so it could steer the run: chmod go-w "
              "garnovik.cfg (acting as {BOARD})"),
       kFails(kCantOpenConfig,
              "garnovik.cfg: others may write it, so it could steer the run: chmod go-w "
              "garnovik.cfg")},
      {"another user's garnovik.cfg alone in a public node",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         mode(s.node(), 01777);
         own(s.node() + "/garnovik.cfg", s.third.uid, s.third.gid);
         return s.node();
       },
       kBanner("the home node is root's and others may write it: give it to the board's user "
               "(`chown USER {NODE}`) or run the job as that user"),
       kFails(kCantOpenConfig,
              "garnovik.cfg: a file of another user in a folder that others may write")},

      // Attacks on a root node.
      {"a group-writable root garnovik.cfg in a root node",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         own(s.node() + "/garnovik.cfg", 0, s.board.gid);
         mode(s.node() + "/garnovik.cfg", 0664);
         return s.node();
       },
       kFails(kCantOpenConfig, "garnovik.cfg: the group {GROUP} may write it, so it could steer "
                               "the run: chmod go-w garnovik.cfg"),
       kFails(kCantOpenConfig, "garnovik.cfg: the group {GROUP} may write it, so it could steer "
                               "the run: chmod go-w garnovik.cfg")},
      {"a root node's catalogue folder linked through a public folder",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT", "..\\PUB\\CAT\\");
         makeDirectory(s.dir.path + "/PUB");
         mode(s.dir.path + "/PUB", 01777);
         makeDirectory(s.dir.path + "/rootcat");
         writeFile(s.dir.path + "/rootcat/ALLFILES.DAT", catalogueFile(boardFiles()));
         link(s.dir.path + "/rootcat", s.dir.path + "/PUB/CAT");
         own(s.dir.path + "/PUB/CAT", s.third.uid, s.third.gid);
         return s.node();
       },
       kFails("\n\nCannot locate ..\\PUB\\CAT\\ALLFILES.DAT\n\n", publicCatNotHeld.c_str()),
       kFails("\n\nCannot locate ..\\PUB\\CAT\\ALLFILES.DAT\n\n",
              "../PUB/CAT/ALLFILES.DAT: a link that belongs to another user")},
      {"root's own link to the catalogue in a public folder, a run that stays root",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT", "..\\PUB\\CAT\\");
         makeDirectory(s.dir.path + "/PUB");
         mode(s.dir.path + "/PUB", 01777);
         makeDirectory(s.dir.path + "/rootcat");
         writeFile(s.dir.path + "/rootcat/ALLFILES.DAT", catalogueFile(boardFiles()));
         link(s.dir.path + "/rootcat", s.dir.path + "/PUB/CAT");
         return s.node();
       },
       kFails("\n\nCannot locate ..\\PUB\\CAT\\ALLFILES.DAT\n\n", publicCatNotHeld.c_str()),
       kFails("\n\nCannot create LIST.TXT\n\n", "LIST.TXT: Permission denied")},
      {"root's link moved into the board user's web folder at the listing's name",
       [](const Scene& s) {
         writeNode(s.node(), "..\\WEB\\LIST.TXT");
         makeDirectory(s.dir.path + "/WEB");
         own(s.dir.path + "/WEB", s.board.uid, s.board.gid);
         link(s.victim, s.dir.path + "/WEB/LIST.TXT");
         return s.node();
       },
       kFails("\n\nCannot create ..\\WEB\\LIST.TXT\n\n",
              "../WEB/LIST.TXT: a link that root alone does not hold, which a run that stays "
              "root does not follow"),
       kFails("\n\nCannot create ..\\WEB\\LIST.TXT\n\n", "../victim/SHADOW: Permission denied")},
      {"the third user's unshared folder above the board's drive",
       [](const Scene& s) {
         std::string t = s.dir.path + "/t";
         makeDirectory(t);
         std::string node = t + "/c/WC";
         makeDirectory(t + "/c");
         writeNode(node, "C:\\WC\\ALLFILES.TXT", "C:\\WC\\FILES\\");
         makeDirectory(node + "/FILES");
         writeFile(node + "/FILES/ALLFILES.DAT", catalogueFile(boardFiles()));
         giveNode(node, s.board);
         own(t + "/c", s.board.uid, s.board.gid);
         mode(node, 01777);
         own(node + "/FILES", s.third.uid, s.third.gid);
         std::vector<FixtureFile> fake(1);
         fake[0].name = "FAKE.ZIP";
         makeDirectory(t + "/WC");
         makeDirectory(t + "/WC/FILES");
         writeFile(t + "/WC/FILES/ALLFILES.DAT", catalogueFile(fake));
         link(s.profile, t + "/WC/ALLFILES.TXT");
         for (const char* p : {"", "/WC", "/WC/FILES", "/WC/FILES/ALLFILES.DAT", "/WC/ALLFILES.TXT"}) {
           own(t + p, s.third.uid, s.third.gid);
         }
         return node;
       },
       kListed("/t/c/WC/ALLFILES.TXT"), kListed("/t/c/WC/ALLFILES.TXT")},
      {"another user's lower-case garnovik.cfg beside GARNOVIK.CFG in a public node",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT", "FILES\\", "GARNOVIK.CFG");
         mode(s.node(), 01777);
         writeFile(s.node() + "/garnovik.cfg", boardConfig("..\\VICTIM\\SHADOW"));
         own(s.node() + "/garnovik.cfg", s.third.uid, s.third.gid);
         return s.node();
       },
       kBanner("the home node is root's and others may write it: give it to the board's user "
               "(`chown USER {NODE}`) or run the job as that user"),
       {0, nullptr, "/node/LIST.TXT",
        "GARNOVIK.CFG: garnovik.cfg stands beside it, a name that differs only in case; the run "
        "read GARNOVIK.CFG"}},
      {"another user's LISTS beside the sysop's lists in a public node",
       [](const Scene& s) {
         writeNode(s.node(), "lists\\allfiles.txt");
         mode(s.node(), 01777);
         makeDirectory(s.node() + "/lists");
         mode(s.node() + "/lists", 0777);
         makeDirectory(s.node() + "/LISTS");
         own(s.node() + "/LISTS", s.third.uid, s.third.gid);
         link(s.victim, s.node() + "/LISTS/ALLFILES.TXT");
         own(s.node() + "/LISTS/ALLFILES.TXT", s.third.uid, s.third.gid);
         return s.node();
       },
       kBanner("the home node is root's and others may write it: give it to the board's user "
               "(`chown USER {NODE}`) or run the job as that user"),
       kListed("/node/lists/ALLFILES.TXT")},
      {"another user's drive root inside a public home node",
       [](const Scene& s) {
         std::string drive = s.dir.path + "/c";
         makeDirectory(drive);
         std::string node = drive + "/WC";
         writeNode(node, "C:\\WC\\ALLFILES.TXT", "C:\\WC\\FILES\\");
         makeDirectory(node + "/FILES");
         writeFile(node + "/FILES/ALLFILES.DAT", catalogueFile(boardFiles()));
         giveNode(node, s.board);
         own(drive, s.board.uid, s.board.gid);
         mode(node, 01777);
         makeDirectory(node + "/WC");
         makeDirectory(node + "/WC/FILES");
         std::vector<FixtureFile> fake(1);
         fake[0].name = "FAKE.ZIP";
         writeFile(node + "/WC/FILES/ALLFILES.DAT", catalogueFile(fake));
         link(s.profile, node + "/WC/ALLFILES.TXT");
         for (const char* p : {"/WC", "/WC/FILES", "/WC/FILES/ALLFILES.DAT", "/WC/ALLFILES.TXT"}) {
           own(node + p, s.third.uid, s.third.gid);
         }
         return node;
       },
       kListed("/c/WC/ALLFILES.TXT"), kListed("/c/WC/ALLFILES.TXT")},
      {"a home node below another user's folder in a public one",
       [](const Scene& s) {
         std::string pub = s.dir.path + "/pub";
         makeDirectory(pub);
         mode(pub, 01777);
         std::string theirs = pub + "/theirs";
         makeDirectory(theirs);
         std::string node = theirs + "/WC";
         writeNode(node, "C:\\WC\\ALLFILES.TXT", "C:\\WC\\FILES\\");
         makeDirectory(node + "/FILES");
         writeFile(node + "/FILES/ALLFILES.DAT", catalogueFile(boardFiles()));
         giveNode(node, s.board);
         own(theirs, s.third.uid, s.third.gid);
         return node;
       },
       kFails("\n\nCannot create C:\\WC\\ALLFILES.TXT\n\n",
              "../WC/ALLFILES.TXT: the drive root was found only through a folder of another "
              "user (acting as {BOARD})"),
       kFails("\n\nCannot create C:\\WC\\ALLFILES.TXT\n\n",
              "../WC/ALLFILES.TXT: the drive root was found only through a folder of another "
              "user")},
      {"the node's and configuration's owner names the victim",
       [](const Scene& s) {
         writeNode(s.node(), "..\\VICTIM\\SHADOW");
         giveNode(s.node(), s.board);
         return s.node();
       },
       kFails("\n\nCannot create ..\\VICTIM\\SHADOW\n\n", "../victim/SHADOW: Permission denied (acting as {BOARD})"),
       kFails("\n\nCannot create ..\\VICTIM\\SHADOW\n\n", "../victim/SHADOW: Permission denied")},
      {"a root configuration in the board user's node, the user's link",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         own(s.node(), s.board.uid, s.board.gid);
         link(s.victim, s.node() + "/LIST.TXT");
         own(s.node() + "/LIST.TXT", s.board.uid, s.board.gid);
         return s.node();
       },
       kFails("\n\nCannot create LIST.TXT\n\n", "../victim/SHADOW: Permission denied (acting as {BOARD})"),
       kFails("\n\nCannot create LIST.TXT\n\n", "../victim/SHADOW: Permission denied")},
      {"a listing folder of the board user, the user's link, a run that stays root",
       [](const Scene& s) {
         writeNode(s.node(), "LISTS\\LIST.TXT");
         makeDirectory(s.node() + "/LISTS");
         own(s.node() + "/LISTS", s.board.uid, s.board.gid);
         link(s.victim, s.node() + "/LISTS/LIST.TXT");
         own(s.node() + "/LISTS/LIST.TXT", s.board.uid, s.board.gid);
         return s.node();
       },
       kFails("\n\nCannot create LISTS\\LIST.TXT\n\n",
              "LISTS/LIST.TXT: a link that root alone does not hold, which a run that stays root "
              "does not follow"),
       kFails("\n\nCannot create LISTS\\LIST.TXT\n\n", "../victim/SHADOW: Permission denied")},
      {"the board user's link in their own folder within a public one",
       [](const Scene& s) {
         writeNode(s.node(), "..\\PUB\\MINE\\LIST.TXT");
         giveNode(s.node(), s.board);
         makeDirectory(s.dir.path + "/PUB");
         mode(s.dir.path + "/PUB", 01777);
         makeDirectory(s.dir.path + "/PUB/MINE");
         makeDirectory(s.dir.path + "/PUB/MINE/real");
         own(s.dir.path + "/PUB/MINE", s.board.uid, s.board.gid);
         own(s.dir.path + "/PUB/MINE/real", s.board.uid, s.board.gid);
         writeFile(s.dir.path + "/PUB/MINE/real/LIST.TXT", "old\r\n");
         own(s.dir.path + "/PUB/MINE/real/LIST.TXT", s.board.uid, s.board.gid);
         link("real/LIST.TXT", s.dir.path + "/PUB/MINE/LIST.TXT");
         own(s.dir.path + "/PUB/MINE/LIST.TXT", s.board.uid, s.board.gid);
         return s.node();
       },
       kListed("/PUB/MINE/real/LIST.TXT"), kListed("/PUB/MINE/real/LIST.TXT")},
      {"a third user's link inside their own folder within a public one",
       [](const Scene& s) {
         writeNode(s.node(), "..\\PUB\\THEIRS\\LIST.TXT");
         giveNode(s.node(), s.board);
         makeDirectory(s.dir.path + "/PUB");
         mode(s.dir.path + "/PUB", 01777);
         makeDirectory(s.dir.path + "/PUB/THEIRS");
         mode(s.dir.path + "/PUB/THEIRS", 0777);
         own(s.dir.path + "/PUB/THEIRS", s.third.uid, s.third.gid);
         link(s.profile, s.dir.path + "/PUB/THEIRS/LIST.TXT");
         own(s.dir.path + "/PUB/THEIRS/LIST.TXT", s.third.uid, s.third.gid);
         return s.node();
       },
       kFails("\n\nCannot create ..\\PUB\\THEIRS\\LIST.TXT\n\n",
              "../PUB/THEIRS/LIST.TXT: a folder of another user in a folder that others may write (acting as {BOARD})"),
       kFails("\n\nCannot create ..\\PUB\\THEIRS\\LIST.TXT\n\n",
              "../PUB/THEIRS/LIST.TXT: a folder of another user in a folder that others may write")},
      {"MAKEWILD.DAT of the board user's in a root node, a run that stays root",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         own(s.node() + "/makewild.dat", s.board.uid, s.board.gid);
         return s.node();
       },
       kFails(kCantOpenMakewild, makewildNotHeld.c_str()),
       kFails("\n\nCannot create LIST.TXT\n\n", "LIST.TXT: Permission denied")},
      {"a group-writable root MAKEWILD.DAT, a run that stays root",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         own(s.node() + "/makewild.dat", 0, s.board.gid);
         mode(s.node() + "/makewild.dat", 0664);
         return s.node();
       },
       kFails(kCantOpenMakewild, makewildWritable.c_str()),
       kFails("\n\nCannot create LIST.TXT\n\n", "LIST.TXT: Permission denied")},
      {"FILEAREA.DAT of the board user's in a root node, a run that stays root",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         own(s.node() + "/filearea.dat", s.board.uid, s.board.gid);
         return s.node();
       },
       kFails(kCantOpenFileArea, fileareaNotHeld.c_str()),
       kFails("\n\nCannot create LIST.TXT\n\n", "LIST.TXT: Permission denied")},
      {"a home node owned by a uid with no account",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         giveNode(s.node(), User("root"));
         own(s.node(), 54321, 54321);
         return s.node();
       },
       kBanner("uid 54321 has no account here: add one, or run the job as uid 54321"), kNotRun},
      {"a config owned nobody:root in a root node",
       [](const Scene& s) {
         writeNode(s.node(), "LISTS\\LIST.TXT");
         own(s.node() + "/garnovik.cfg", s.board.uid, 0);
         makeDirectory(s.node() + "/LISTS");
         own(s.node() + "/LISTS", s.board.uid, s.board.gid);
         return s.node();
       },
       kListed("/node/LISTS/LIST.TXT"), kListed("/node/LISTS/LIST.TXT")},
      {"garnovik.cfg of the board user's reached through the board user's folder",
       [](const Scene& s) {
         writeNode(s.node(), "LIST.TXT");
         ::unlink((s.node() + "/garnovik.cfg").c_str());
         makeDirectory(s.dir.path + "/bcfg");
         writeFile(s.dir.path + "/bcfg/garnovik.cfg", boardConfig("LIST.TXT"));
         own(s.dir.path + "/bcfg", s.board.uid, s.board.gid);
         own(s.dir.path + "/bcfg/garnovik.cfg", s.board.uid, s.board.gid);
         link(s.dir.path + "/bcfg/garnovik.cfg", s.node() + "/garnovik.cfg");
         return s.node();
       },
       // The way to it passes through the public /tmp, which holds the scene.
       kBanner("garnovik.cfg is reached through {SCENE}, which only root must hold: move it "
               "into the node"),
       kFails("\n\nCannot create LIST.TXT\n\n", "LIST.TXT: Permission denied")},
  };
  const std::string reference = referenceListing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    check(c, c.asRoot, true, reference, board, third);
    check(c, c.asBoard, false, reference, board, third);
  }
}

// An ACL grant shows in the mode's group bits (its mask); the reasons say
// "others", since a named user or group may be who holds it.
TEST(WhoSteers, AnAclGrantCountsAsOthersWriting) {
  AS_ROOT_WITH_USERS();
  GARNOVIK_LINUX_CALLS_ONLY("an ACL is read through Linux's extended attributes");
  if (::access("/usr/bin/setfacl", X_OK) != 0) GTEST_SKIP() << "setfacl is missing";
  auto grant = [](const std::string& entry, const std::string& path) {
    ProcessOptions quiet;
    quiet.args = {"-m", entry, path};
    return runProcess("/usr/bin/setfacl", quiet).exitStatus == 0;
  };
  {
    SCOPED_TRACE("the third user may write the board user's garnovik.cfg");
    Scene scene(board, third);
    writeNode(scene.node(), "LIST.TXT");
    giveNode(scene.node(), board);
    if (!grant("u:" + third.name + ":rw", scene.node() + "/garnovik.cfg")) {
      GTEST_SKIP() << "this file system takes no ACLs";
    }
    for (bool root : {true, false}) {
      ProcessResult result = runIn(scene.node(), root ? ProcessOptions{} : asUser(board));
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_TRUE(endsWith(result.out, dosText(kCantOpenConfig))) << visible(result.out);
      EXPECT_EQ(result.err, errorLine(scene.node() + "/garnovik.cfg: others may write it, so it "
                                      "could steer the run: chmod go-w garnovik.cfg" +
                                      (root ? " (acting as " + board.name + ")" : "")));
    }
  }
  {
    SCOPED_TRACE("the third user may write a root node");
    Scene scene(board, third);
    writeNode(scene.node(), "LIST.TXT");
    ASSERT_TRUE(grant("u:" + third.name + ":rwx", scene.node()));
    ProcessResult result = runIn(scene.node());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, dosText(bannerText()));
    EXPECT_EQ(result.err, errorLine("the home node is root's and others may write it: give it to "
                                    "the board's user (`chown USER " + scene.node() +
                                    "`) or run the job as that user"));
    EXPECT_FALSE(fileExists(scene.node() + "/LIST.TXT"));
  }
}

// A run that acts as the board's user keeps the user's old listing as it
// was: owner, group and mode, in a node of mode 0755 or 2775.
TEST(WhoSteers, TheBoardUsersListingKeepsItsOwnerAndMode) {
  AS_ROOT_WITH_USERS();
  for (mode_t nodeMode : {0755, 02775}) {
    SCOPED_TRACE(testing::Message() << "node mode " << std::oct << nodeMode);
    Scene scene(board, third);
    writeNode(scene.node(), "LIST.TXT");
    writeFile(scene.node() + "/LIST.TXT", "old\r\n");
    mode(scene.node() + "/LIST.TXT", 0640);
    giveNode(scene.node(), board);
    mode(scene.node(), nodeMode);
    own(scene.node() + "/LIST.TXT", board.uid, board.gid);
    ProcessResult result = runIn(scene.node());
    EXPECT_EQ(result.exitStatus, 0) << visible(result.out) << result.err;
    struct stat st;
    ASSERT_EQ(::stat((scene.node() + "/LIST.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, board.uid);
    EXPECT_EQ(st.st_gid, board.gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
}

// A root run that cannot take its owner's identity writes nothing: the
// banner, and on standard error whom it could not act as and why. A
// library that reports success and does nothing is caught as well.
TEST(WhoSteers, FailingToActAsTheOwnerEndsTheRun) {
  AS_ROOT_WITH_USERS();
  const std::string whom = "cannot act as " + board.name + " (uid " + std::to_string(board.uid) +
                           "), the owner of the run's folder: ";
  struct Case {
    const char* setting;
    std::string reason;
  } cases[] = {
      {"GARNOVIK_FAULT=initgroups:1:1", "Operation not permitted"},
      // The system's own error, whatever it is.
      {"GARNOVIK_FAULT=setgid:1:22", "Invalid argument"},
      {"GARNOVIK_FAULT=setuid:1:11", "Resource temporarily unavailable"},
      {"GARNOVIK_FAULT_FAKE=initgroups",
       "its groups did not take (the group list is not the password entry's)"},
      {"GARNOVIK_FAULT_FAKE=setgid", "the group id 0 remains"},
      {"GARNOVIK_FAULT_FAKE=setuid", "a user id 0 remains"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    Scene scene(board, third);
    writeNode(scene.node(), "LIST.TXT");
    writeFile(scene.node() + "/LIST.TXT", "old\r\n");
    giveNode(scene.node(), board);
    own(scene.node() + "/LIST.TXT", board.uid, board.gid);
    ProcessResult result =
        runIn(scene.node(), withFaultInjector(GARNOVIK_FAULT_INJECT, {c.setting}));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, dosText(bannerText()));
    EXPECT_EQ(result.err, errorLine(whom + c.reason));
    EXPECT_EQ(readFile(scene.node() + "/LIST.TXT"), "old\r\n");
  }
}

// A set-user-id or capability copy, started by the board's user in a third
// user's node, runs as the board's user: it may not write there. Kept, the
// privilege would act as the node's owner, or override the folder's mode.
TEST(WhoSteers, PrivilegedCopiesRunAsTheirRealUser) {
  AS_ROOT_WITH_USERS();
  GARNOVIK_NATIVE_ONLY("the kernel starts a privileged copy itself, not through qemu");
  struct Case {
    const char* name;
    bool setUserId;
    const char* fileCapability;  // for setcap, or null
    bool ambient;                // started by capsh with an ambient capability
  } cases[] = {
      {"a set-user-id root copy", true, nullptr, false},
      {"a copy with a file capability", false, "cap_dac_override,cap_chown,cap_fowner+ep", false},
      {"an ambient capability", false, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.setUserId) {
      GARNOVIK_LINUX_CALLS_ONLY("capabilities are Linux's; a build without its calls knows none");
    }
    Scene scene(board, third);
    writeNode(scene.node(), "LIST.TXT");
    giveNode(scene.node(), third);
    makeDirectory(scene.dir.path + "/bin");
    const std::string copy = scene.dir.path + "/bin/garnovik";
    writeFile(copy, readFile(runnableByAnyone(GARNOVIK_BINARY)));
    mode(copy, c.setUserId ? 04755 : 0755);
    ProcessOptions options;
    options.dir = scene.node();
    std::string program = copy;
    if (c.fileCapability != nullptr) {
      ProcessOptions quiet;
      quiet.args = {c.fileCapability, copy};
      if (runProcess("/usr/sbin/setcap", quiet).exitStatus != 0) {
        GTEST_SKIP() << "setcap is missing or this file system takes no capabilities";
      }
    }
    if (c.ambient) {
      if (::access("/usr/sbin/capsh", X_OK) != 0) GTEST_SKIP() << "capsh is missing";
      program = "/usr/sbin/capsh";
      options.args = {"--caps=cap_dac_override+eip cap_setpcap,cap_setuid,cap_setgid+ep",
                      "--keep=1", "--user=" + board.name, "--addamb=cap_dac_override", "--",
                      "-c", "exec " + copy};
    } else {
      options.user = board.uid;
      options.group = board.gid;
      options.programAsGiven = true;
    }
    ProcessOptions probe = options;
    if (!c.ambient) probe.args = {"--version"};
    if (!c.ambient && runProcess(program, probe).exitStatus != 0) {
      GTEST_SKIP() << "a privileged copy of this build does not start here (its loader)";
    }
    ProcessResult result = runProcess(program, options);
    scene.expectVictimsUntouched();
    EXPECT_EQ(result.exitStatus, 1) << visible(result.out) << result.err;
    EXPECT_TRUE(endsWith(result.out, dosText("\n\nCannot create LIST.TXT\n\n"))) << visible(result.out);
    // The copy says whom it ran as: its real user.
    EXPECT_EQ(result.err, errorLine(scene.node() + "/LIST.TXT: Permission denied (acting as " +
                                    board.name + ")"));
    EXPECT_FALSE(fileExists(scene.node() + "/LIST.TXT"));
  }
}

// A FUSE mount reports whatever owner it likes: its entries count as owned
// by the user who mounted it. Here the board's user mounts its own node
// again, once reporting every entry as root's (with root's link to the
// victim at the listing's name), once as the third user's (the listing
// pointing at the third user's profile).
TEST(WhoSteers, AUsersFuseMountCountsAsThatUsers) {
  AS_ROOT_WITH_USERS();
  if (::access("/usr/bin/bindfs", X_OK) != 0) GTEST_SKIP() << "bindfs is missing";
  if (::access("/usr/bin/fusermount3", X_OK) != 0) GTEST_SKIP() << "fusermount3 is missing";
  if (::access("/dev/fuse", F_OK) != 0) GTEST_SKIP() << "/dev/fuse is missing";
  struct stat fuse;
  if (::stat("/dev/fuse", &fuse) != 0 || (fuse.st_mode & 0006) != 0006) {
    GTEST_SKIP() << "/dev/fuse is not open to other users (.ci/run opens it)";
  }
  if (readFile("/etc/fuse.conf").find("\nuser_allow_other") == std::string::npos &&
      readFile("/etc/fuse.conf").rfind("user_allow_other", 0) != 0) {
    GTEST_SKIP() << "user_allow_other is not set in /etc/fuse.conf (.ci/run sets it)";
  }
  struct Case {
    const char* name;
    bool reportRoot;
    const char* listing;
    const char* message;
    const char* err;
  } cases[] = {
      {"reporting root", true, "LIST.TXT", "\n\nCannot create LIST.TXT\n\n",
       "../victim/SHADOW: Permission denied"},
      {"reporting the third user", false, "..\\THIRD\\PROFILE",
       "\n\nCannot create ..\\THIRD\\PROFILE\n\n", "../third/PROFILE: Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene(board, third);
    const std::string real = scene.dir.path + "/real";
    writeNode(real, c.listing);
    if (c.reportRoot) link(scene.victim, real + "/LIST.TXT");
    giveNode(real, board);
    if (c.reportRoot) own(real + "/LIST.TXT", board.uid, board.gid);
    makeDirectory(scene.node());
    own(scene.node(), board.uid, board.gid);
    ProcessOptions mount = asUser(board);
    mount.programAsGiven = true;
    const std::string owner = std::to_string(c.reportRoot ? 0 : third.uid);
    mount.args = {"-u", owner, "-g", owner, "-o", "allow_other", real, scene.node()};
    ProcessResult mounted = runProcess("/usr/bin/bindfs", mount);
    ASSERT_EQ(mounted.exitStatus, 0) << mounted.err;
    struct stat shown;
    ASSERT_EQ(::stat(scene.node().c_str(), &shown), 0);
    EXPECT_EQ(shown.st_uid, c.reportRoot ? 0u : third.uid);
    ProcessResult result = runIn(scene.node());
    ProcessOptions unmount = asUser(board);
    unmount.programAsGiven = true;
    unmount.args = {"-u", scene.node()};
    EXPECT_EQ(runProcess("/usr/bin/fusermount3", unmount).exitStatus, 0);
    scene.expectVictimsUntouched();
    EXPECT_EQ(result.exitStatus, 1) << visible(result.out) << result.err;
    EXPECT_TRUE(endsWith(result.out, dosText(c.message))) << visible(result.out);
    // Run as root, the run acts as the user who mounted the node.
    EXPECT_EQ(result.err,
              errorLine(hostPath(scene.node(), c.err) + " (acting as " + board.name + ")"));
  }
}

// A garnovik.cfg that leads through /proc to a deleted file's descriptor,
// whose link text "NAME (deleted)" the node's owner has made a FIFO: the
// kernel's own resolution finds a regular file, the text a FIFO. Whatever
// the walk reaches is refused from its own status before anything opens
// it, so a writer blocked on the FIFO stays blocked.
TEST(WhoSteers, AFifoBehindProcIsNeverOpened) {
  AS_ROOT_WITH_USERS();
  GARNOVIK_LINUX_CALLS_ONLY("a descriptor's link in /proc");
  Scene scene(board, third);
  writeNode(scene.node(), "LIST.TXT");
  giveNode(scene.node(), board);
  const std::string gone = scene.node() + "/old.cfg";
  writeFile(gone, boardConfig("LIST.TXT"));
  int held = ::open(gone.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::unlink(gone.c_str()), 0);
  const std::string fifo = gone + " (deleted)";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  own(fifo, board.uid, board.gid);
  pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    int fd = ::open(fifo.c_str(), O_WRONLY);
    ::_exit(fd >= 0 ? 0 : 1);
  }
  ::unlink((scene.node() + "/garnovik.cfg").c_str());
  link("/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(held),
       scene.node() + "/garnovik.cfg");
  own(scene.node() + "/garnovik.cfg", board.uid, board.gid);
  ProcessResult result = runIn(scene.node());
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(endsWith(result.out, dosText(kCantOpenConfig))) << visible(result.out);
  int status = 0;
  EXPECT_EQ(::waitpid(writer, &status, WNOHANG), 0) << "the writer was let through";
  ::kill(writer, SIGKILL);
  ::waitpid(writer, &status, 0);
  ::close(held);
}

}  // namespace
}  // namespace garnovik
