// Who steers a run: nothing another user could have put in place decides
// where a root run writes. Each attack is made as a second user (nobody)
// would make it, against a root-only file standing for /etc/shadow; the
// layouts operators use must keep giving the same listing, owner and mode.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "app/banner.h"
#include "core/dos_text.h"
#include "tools/fixture_builder.h"
#include "tools/run_process.h"
#include "tools/temp_dir.h"
#include "tools/test_drive.h"

namespace garnovik {
namespace {

// Builds board folders with chosen owners, modes and links, runs the program in them as root, and
// checks exit status, standard error, the listing and the file it must not touch. writeNode lays
// out a node, own and mode hand parts of it to nobody, and runIn starts the run there. Where a
// listing is expected, it must equal referenceListing's byte for byte, so a run that read another
// user's catalogue shows up too. This text fills the root-only file that Scene plants and
// rechecks.
const char kSecret[] = "root:secret:0:0\n";

// When the lookup fails, uid and gid stay 0, which are root's: test found before passing them to
// own, or the files would simply remain root's.
struct Other {
  uid_t uid = 0;
  gid_t gid = 0;
  bool found = false;
  Other() {
    if (passwd* p = ::getpwnam("nobody")) {
      uid = p->pw_uid;
      gid = p->pw_gid;
      found = true;
    }
  }
};

// A macro because GTEST_SKIP returns from the function it stands in, and because nobody must be
// declared in the test's own scope. The last statement has no semicolon; the caller's closes it.
#define AS_ROOT_WITH_NOBODY()                                                      \
  GARNOVIK_POSIX_ONLY("owners");                                                   \
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, with nobody as the other user"; \
  Other nobody;                                                                    \
  if (!nobody.found) GTEST_SKIP() << "no user nobody"

// lchown changes a link itself. With chown, giving nobody the link to the victim would give nobody
// the victim. ASSERT_EQ leaves only this helper, so the test goes on after a failure.
void own(const std::string& path, uid_t uid, gid_t gid) {
  ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
}

// Sets the exact bits whatever the umask, but follows links, so call it on folders and plain files
// only.
void mode(const std::string& path, mode_t bits) { ASSERT_EQ(::chmod(path.c_str(), bits), 0) << path; }

// Shared by the reference node and the drive-letter nodes, which write their own catalogue; a
// different set in either would break the comparison of listings.
std::vector<FixtureFile> boardFiles() {
  std::vector<FixtureFile> files(3);
  files[0].name = "REAL.ZIP";
  files[1].name = "BOARD.TXT";
  files[2].name = "FILES.ARC";
  return files;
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
  // Written here and not through node.config, so that the name can vary. The unlink above matters
  // for GARNOVIK.CFG: a lower-case file left beside it would be a second configuration.
  writeFile(dir + "/" + configName, configFile("Board", "Y", "Y", "", "", listing, "Y"));
  if (catalogueDirectory == "FILES\\") {
    makeDirectory(dir + "/FILES");
    writeFile(dir + "/FILES/ALLFILES.DAT", catalogueFile(boardFiles()));
  }
}

// dir must stay declared before victim, whose initializer reads dir.path.
struct Scene {
  TempDir dir;
  std::string victim = dir.path + "/victim/SHADOW";
  Scene() {
    // Lets nobody pass through the top folder, so that a run acting as nobody is not stopped
    // before it reaches the node or the victim.
    EXPECT_EQ(::chmod(dir.path.c_str(), 0755), 0);
    makeDirectory(dir.path + "/victim");
    writeFile(victim, kSecret);
    EXPECT_EQ(::chmod(victim.c_str(), 0600), 0);
  }
  // Contents alone would not do: a replacement with the same text could have another owner or
  // mode, and a temporary file or a second spelling of SHADOW would show only in the folder's
  // list.
  void expectVictimUntouched() const {
    EXPECT_EQ(readFile(victim), kSecret);
    struct stat st;
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(listDirectory(dir.path + "/victim"), "SHADOW");
  }
};

ProcessResult runIn(const std::string& dir, ProcessOptions options = {}) {
  options.dir = dir;
  return runGarnovik(GARNOVIK_BINARY, options);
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

TEST(WhoSteers, AttacksLeaveTheVictimUntouched) {
  AS_ROOT_WITH_NOBODY();
  struct Case {
    const char* name;
    // Makes the scene below s.dir.path; returns the folder the run starts in.
    std::function<std::string(const Scene& s, const Other& o)> setup;
    // 0 goes with a listing path and a null err, 1 with a null listing and a reason.
    int status;
    const char* listing;  // below the scene, where the listing must be; or null
    const char* err;      // the reason, when it fails
  } cases[] = {
      {"a group member's link in a group-writable node (2775)",
       [](const Scene& s, const Other& o) {
         std::string node = s.dir.path + "/node";
         writeNode(node, "LIST.TXT");
         own(node, 0, o.gid);
         mode(node, 02775);
         EXPECT_EQ(::symlink(s.victim.c_str(), (node + "/LIST.TXT").c_str()), 0);
         // The test made the link as root, so it has to change hands: the expected refusal names
         // the link's owner, while the node itself is still root's.
         own(node + "/LIST.TXT", o.uid, o.gid);
         return node;
       },
       1, nullptr, "LIST.TXT: a link that belongs to another user"},
      {"another user's link in a world-writable node that is not sticky (0777)",
       [](const Scene& s, const Other& o) {
         std::string node = s.dir.path + "/node";
         writeNode(node, "LIST.TXT");
         // Without the sticky bit, Linux's own protection of links in sticky world-writable
         // folders does not apply, so the refusal has to come from the program.
         mode(node, 0777);
         EXPECT_EQ(::symlink(s.victim.c_str(), (node + "/LIST.TXT").c_str()), 0);
         own(node + "/LIST.TXT", o.uid, o.gid);
         return node;
       },
       1, nullptr, "LIST.TXT: a link that belongs to another user"},
      {"another user's lower-case garnovik.cfg beside GARNOVIK.CFG in a public node",
       [](const Scene& s, const Other& o) {
         std::string node = s.dir.path + "/node";
         writeNode(node, "LIST.TXT", "FILES\\", "GARNOVIK.CFG");
         mode(node, 01777);
         // Had this configuration been obeyed, ..\VICTIM\SHADOW would lead from the node to the
         // victim, and node/LIST.TXT would be missing.
         writeFile(node + "/garnovik.cfg",
                   configFile("Board", "Y", "Y", "", "", "..\\VICTIM\\SHADOW", "Y"));
         own(node + "/garnovik.cfg", o.uid, o.gid);
         return node;
       },
       0, "/node/LIST.TXT", nullptr},
      {"another user's LISTS beside the sysop's lists in a public node",
       [](const Scene& s, const Other& o) {
         std::string node = s.dir.path + "/node";
         writeNode(node, "lists\\allfiles.txt");
         mode(node, 01777);
         makeDirectory(node + "/lists");
         // Both folders match the DOS name lists. The expected path keeps the spelling of root's
         // folder and puts the new file in capitals: lists\allfiles.txt becomes
         // lists/ALLFILES.TXT.
         makeDirectory(node + "/LISTS");
         own(node + "/LISTS", o.uid, o.gid);
         EXPECT_EQ(::symlink(s.victim.c_str(), (node + "/LISTS/ALLFILES.TXT").c_str()), 0);
         own(node + "/LISTS/ALLFILES.TXT", o.uid, o.gid);
         return node;
       },
       0, "/node/lists/ALLFILES.TXT", nullptr},
      {"another user's drive root inside a public home node",
       [](const Scene& s, const Other& o) {
         // c stands for the root of C:, so C:\WC\ALLFILES.TXT is c/WC/ALLFILES.TXT. The WC made
         // inside the node below lets the node pass for a drive root as well.
         std::string drive = s.dir.path + "/c";
         makeDirectory(drive);
         std::string node = drive + "/WC";
         writeNode(node, "C:\\WC\\ALLFILES.TXT", "C:\\WC\\FILES\\");
         makeDirectory(node + "/FILES");
         writeFile(node + "/FILES/ALLFILES.DAT", catalogueFile(boardFiles()));
         mode(node, 01777);
         makeDirectory(node + "/WC");
         makeDirectory(node + "/WC/FILES");
         std::vector<FixtureFile> fake(1);
         // A name the board does not have: a listing made from this catalogue cannot equal the
         // reference.
         fake[0].name = "FAKE.ZIP";
         writeFile(node + "/WC/FILES/ALLFILES.DAT", catalogueFile(fake));
         EXPECT_EQ(::symlink(s.victim.c_str(), (node + "/WC/ALLFILES.TXT").c_str()), 0);
         for (const char* p : {"/WC", "/WC/FILES", "/WC/FILES/ALLFILES.DAT", "/WC/ALLFILES.TXT"}) {
           own(node + p, o.uid, o.gid);
         }
         return node;
       },
       0, "/c/WC/ALLFILES.TXT", nullptr},
      {"a home node below another user's folder in a public one",
       [](const Scene& s, const Other& o) {
         std::string pub = s.dir.path + "/pub";
         makeDirectory(pub);
         mode(pub, 01777);
         std::string theirs = pub + "/theirs";
         makeDirectory(theirs);
         std::string node = theirs + "/WC";
         writeNode(node, "C:\\WC\\ALLFILES.TXT", "C:\\WC\\FILES\\");
         makeDirectory(node + "/FILES");
         writeFile(node + "/FILES/ALLFILES.DAT", catalogueFile(boardFiles()));
         own(theirs, o.uid, o.gid);
         return node;
       },
       1, nullptr,
       "../WC/ALLFILES.TXT: the drive root was found only through a folder of another user"},
      {"the node's and configuration's owner names the victim",
       [](const Scene& s, const Other& o) {
         std::string node = s.dir.path + "/node";
         writeNode(node, "..\\VICTIM\\SHADOW");
         // The empty string is the node folder itself. With all of it nobody's, the run acts as
         // nobody, and the victim's mode 0600 refuses it.
         for (const char* p : {"", "/garnovik.cfg", "/filearea.dat", "/makewild.dat", "/FILES",
                               "/FILES/ALLFILES.DAT"}) {
           own(node + p, o.uid, o.gid);
         }
         return node;
       },
       1, nullptr, "../victim/SHADOW: Permission denied"},
      {"a root configuration in the board user's node, the user's link",
       [](const Scene& s, const Other& o) {
         std::string node = s.dir.path + "/node";
         writeNode(node, "LIST.TXT");
         // garnovik.cfg stays root's, yet the expected reason is the system's refusal and not the
         // link's owner: in nobody's node the run does not keep root's rights.
         own(node, o.uid, o.gid);
         EXPECT_EQ(::symlink(s.victim.c_str(), (node + "/LIST.TXT").c_str()), 0);
         own(node + "/LIST.TXT", o.uid, o.gid);
         return node;
       },
       1, nullptr, "LIST.TXT: Permission denied"},
      {"a listing folder of the board user, the user's link, a run that stays root",
       [](const Scene& s, const Other& o) {
         std::string node = s.dir.path + "/node";
         writeNode(node, "LISTS\\LIST.TXT");
         makeDirectory(node + "/LISTS");
         // Only the listing's folder is nobody's. The node and configuration are root's, so the
         // run stays root, could write the victim, and must refuse the link by its owner.
         own(node + "/LISTS", o.uid, o.gid);
         EXPECT_EQ(::symlink(s.victim.c_str(), (node + "/LISTS/LIST.TXT").c_str()), 0);
         own(node + "/LISTS/LIST.TXT", o.uid, o.gid);
         return node;
       },
       1, nullptr, "LISTS/LIST.TXT: a link that belongs to another user"},
  };
  const std::string reference = referenceListing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    std::string start = c.setup(scene, nobody);
    ProcessResult result = runIn(start);
    // Checked first and for every case, whether the run is meant to succeed or fail.
    scene.expectVictimUntouched();
    EXPECT_EQ(result.exitStatus, c.status) << visible(result.out);
    if (c.listing != nullptr) {
      EXPECT_EQ(readFile(scene.dir.path + c.listing), reference);
      EXPECT_EQ(result.err, "");
    }
    if (c.err != nullptr) {
      // The whole of standard error is compared, so an extra message fails the case too.
      EXPECT_EQ(result.err, errorLine(c.err));
    }
  }
}

// Each block plants an old listing with its own owner, group and mode, and expects the new text to
// carry all three over.
TEST(WhoSteers, LayoutsThatMustKeepWorking) {
  AS_ROOT_WITH_NOBODY();
  const std::string reference = referenceListing();
  {
    SCOPED_TRACE("the board user's own node, every file the user's");
    Scene scene;
    std::string node = scene.dir.path + "/node";
    writeNode(node, "LIST.TXT");
    writeFile(node + "/LIST.TXT", "old\r\n");
    mode(node + "/LIST.TXT", 0640);
    for (const char* p : {"", "/garnovik.cfg", "/filearea.dat", "/makewild.dat", "/FILES",
                          "/FILES/ALLFILES.DAT", "/LIST.TXT"}) {
      own(node + p, nobody.uid, nobody.gid);
    }
    ProcessResult result = runIn(node);
    EXPECT_EQ(result.exitStatus, 0) << visible(result.out) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(node + "/LIST.TXT"), reference);
    struct stat st;
    ASSERT_EQ(::stat((node + "/LIST.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody.uid);
    EXPECT_EQ(st.st_gid, nobody.gid);
    // The mask drops the file type but keeps the set-id and sticky bits, so a bit gained on the
    // way is noticed.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
  {
    SCOPED_TRACE("a root node of mode 2775, the host's files the board user's");
    Scene scene;
    std::string node = scene.dir.path + "/node";
    writeNode(node, "LIST.TXT");
    own(node, 0, nobody.gid);
    mode(node, 02775);
    // garnovik.cfg and the node stay root's. The listing must then stay root's as well, although
    // the files it is made from are nobody's.
    for (const char* p : {"/filearea.dat", "/makewild.dat", "/FILES/ALLFILES.DAT"}) {
      own(node + p, nobody.uid, nobody.gid);
    }
    writeFile(node + "/LIST.TXT", "old\r\n");
    own(node + "/LIST.TXT", 0, nobody.gid);
    mode(node + "/LIST.TXT", 0664);
    ProcessResult result = runIn(node);
    EXPECT_EQ(result.exitStatus, 0) << visible(result.out) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(node + "/LIST.TXT"), reference);
    struct stat st;
    ASSERT_EQ(::stat((node + "/LIST.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, nobody.gid);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
  }
}

// An emulator's drive whose catalogue folder belongs to the board user, in a
// root node of mode 2775: the drive root is reached through root's folders,
// so it serves the listing, whoever owns the catalogue's own folder.
TEST(WhoSteers, CatalogueFolderOfTheBoardUserKeepsTheDriveRoot) {
  AS_ROOT_WITH_NOBODY();
  const std::string reference = referenceListing();
  Scene scene;
  std::string drive = scene.dir.path + "/c";
  makeDirectory(drive);
  std::string node = drive + "/WC";
  writeNode(node, "C:\\WC\\ALLFILES.TXT", "C:\\WC\\FILES\\");
  makeDirectory(node + "/FILES");
  writeFile(node + "/FILES/ALLFILES.DAT", catalogueFile(boardFiles()));
  own(node, 0, nobody.gid);
  mode(node, 02775);
  // Unlike the folder named theirs above, this one lies below the drive root, not on the way to
  // it: c and c/WC are still root's.
  own(node + "/FILES", nobody.uid, nobody.gid);
  own(node + "/FILES/ALLFILES.DAT", nobody.uid, nobody.gid);
  ProcessResult result = runIn(node);
  EXPECT_EQ(result.exitStatus, 0) << visible(result.out) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(readFile(node + "/ALLFILES.TXT"), reference);
}

// A root run that cannot take its owner's identity writes nothing: the
// banner, and on standard error whom it could not act as and why.
TEST(WhoSteers, FailingToActAsTheOwnerEndsTheRun) {
  AS_ROOT_WITH_NOBODY();
  // Each entry is function:call:errno, so setgid:1:1 makes the first setgid fail with EPERM, the
  // "Operation not permitted" expected below. Each step is failed alone, as any one must end the
  // run.
  for (const char* fault : {"initgroups:1:1", "setgid:1:1", "setuid:1:1"}) {
    SCOPED_TRACE(fault);
    Scene scene;
    std::string node = scene.dir.path + "/node";
    writeNode(node, "LIST.TXT");
    writeFile(node + "/LIST.TXT", "old\r\n");
    // The configuration has to be nobody's, or the run would have no identity to change to and the
    // faults would not be met.
    for (const char* p : {"", "/garnovik.cfg", "/LIST.TXT"}) own(node + p, nobody.uid, nobody.gid);
    ProcessResult result = runIn(
        node, withFaultInjector(GARNOVIK_FAULT_INJECT, {std::string("GARNOVIK_FAULT=") + fault}));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, dosText(bannerText()));
    // Looked up by number because several names may share a uid, and the one found this way need
    // not be nobody.
    passwd* entry = ::getpwuid(nobody.uid);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(result.err, errorLine(std::string("cannot act as ") + entry->pw_name + " (uid " +
                                    std::to_string(nobody.uid) +
                                    "), the owner of garnovik.cfg: Operation not permitted"));
    EXPECT_EQ(readFile(node + "/LIST.TXT"), "old\r\n");
  }
}

}  // namespace
}  // namespace garnovik
