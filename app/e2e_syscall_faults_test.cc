// Every step of replacing the listing, made to fail by the system-call fault
// injector: a failed write, sync, naming or rename keeps the old listing byte
// for byte and leaves no temporary file; a failed change of owner is ignored;
// a failed sync of the directory reports "Cannot write" with the new listing
// already standing.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/run_process.h"
#include "tools/temp_dir.h"
#include "tools/test_drive.h"

namespace garnovik {
namespace {

const char kOld[] = "old listing\r\n";
const char kFiles[] = "LIST.TXT filearea.dat garnovik.cfg makewild.dat";

enum class Outcome { kOldKept, kNewListing, kNewButUnsynced, kCannotCreate };

ProcessOptions injected(const std::string& fault, bool noTmpfile) {
  std::vector<std::string> settings = {"GARNOVIK_FAULT=" + fault};
  if (noTmpfile) settings.push_back("GARNOVIK_FAULT_NO_TMPFILE=1");
  ProcessOptions options = withFaultInjector(GARNOVIK_FAULT_INJECT, settings);
  options.timeoutSeconds = 60;
  return options;
}

TEST(SystemCallFaults, EveryStepOfTheReplacement) {
  GARNOVIK_POSIX_ONLY("LD_PRELOAD");
  struct Case {
    const char* fault;  // function:N:errno[:count]
    Outcome outcome;
    Outcome named;  // where a file named from the start differs: it is never linked
  } cases[] = {
      {"write:1:28", Outcome::kOldKept, Outcome::kOldKept},  // ENOSPC on the first write
      {"write:1:5", Outcome::kOldKept, Outcome::kOldKept},   // EIO
      {"write:1:4:3", Outcome::kNewListing, Outcome::kNewListing},  // EINTR: written again
      {"fsync:1:5", Outcome::kOldKept, Outcome::kOldKept},   // the file's sync
      {"fchmod:1:1", Outcome::kOldKept, Outcome::kOldKept},  // EPERM: the mode cannot be set
      {"fchown:1:1", Outcome::kNewListing,
       Outcome::kNewListing},  // EPERM: the owner stays the runner's
      {"fchown:1:1:2", Outcome::kNewListing, Outcome::kNewListing},  // group cannot be kept either
      {"linkat:1:5", Outcome::kOldKept, Outcome::kNewListing},       // naming the nameless file
      {"linkat:1:17:3", Outcome::kNewListing,
       Outcome::kNewListing},                               // EEXIST: another random name is taken
      {"close:1:5", Outcome::kOldKept, Outcome::kOldKept},  // the file's close reports a late error
      {"renameat:1:5", Outcome::kOldKept, Outcome::kOldKept},
      {"renameat:1:28", Outcome::kOldKept, Outcome::kOldKept},
      {"fsync:2:5", Outcome::kNewButUnsynced, Outcome::kNewButUnsynced},  // the directory's sync
      // A file system that cannot sync a directory: the listing stands.
      {"fsync:2:22", Outcome::kNewListing, Outcome::kNewListing},   // EINVAL
      {"fsync:2:95", Outcome::kNewListing, Outcome::kNewListing},   // EOPNOTSUPP
      {"openat:1:24", Outcome::kCannotCreate,
       Outcome::kCannotCreate},  // EMFILE opening the listing's directory
      {"openat:2:13", Outcome::kCannotCreate,
       Outcome::kCannotCreate},  // EACCES making the temporary file
      {"openat:2:30", Outcome::kCannotCreate,
       Outcome::kCannotCreate},  // EROFS: a file system mounted read-only
      // EINVAL for a nameless file (a file system without them): a named one.
      {"openat:2:22", Outcome::kNewListing, Outcome::kCannotCreate},
      // EEXIST: a file planted at the random name; another name is taken.
      {"openat:2:17:3", Outcome::kCannotCreate, Outcome::kNewListing},
  };
  for (bool noTmpfile : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.fault) + (noTmpfile ? " named" : " nameless"));
      TestDrive drive("LIST.TXT");
      const std::string listing = drive.home + "/LIST.TXT";
      writeFile(listing, kOld);
      ProcessResult result = drive.run(GARNOVIK_BINARY, injected(c.fault, noTmpfile));
      EXPECT_EQ(listDirectory(drive.home), kFiles);
      // A failure's reason names the listing and the error the call met;
      // a run that succeeds prints nothing on standard error.
      // Without Linux's nameless files every file is named from the start.
      const Outcome outcome = noTmpfile || !takesLinuxCalls() ? c.named : c.outcome;
      const int error = std::atoi(std::strchr(std::strchr(c.fault, ':') + 1, ':') + 1);
      EXPECT_EQ(result.err, outcome == Outcome::kNewListing
                                ? std::string()
                                : "garnovik: " + drive.home + "/LIST.TXT: " +
                                      std::string(std::strerror(error)) + "\n");
      switch (outcome) {
        case Outcome::kOldKept:
        case Outcome::kCannotCreate: {
          EXPECT_EQ(result.exitStatus, 1) << visible(result.out);
          std::string tail = (noTmpfile ? c.named : c.outcome) == Outcome::kOldKept
                                 ? "\r\n\r\nCannot write LIST.TXT\r\n\r\n"
                                 : "\r\n\r\nCannot create LIST.TXT\r\n\r\n";
          ASSERT_GE(result.out.size(), tail.size());
          EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail)
              << visible(result.out);
          EXPECT_EQ(readFile(listing), kOld);
          break;
        }
        case Outcome::kNewListing:
          EXPECT_EQ(result.exitStatus, 0) << visible(result.out);
          EXPECT_TRUE(isListing(readFile(listing)));
          break;
        case Outcome::kNewButUnsynced:
          EXPECT_EQ(result.exitStatus, 1) << visible(result.out);
          EXPECT_NE(result.out.find("Processing Area"), std::string::npos);
          EXPECT_EQ(result.out.substr(result.out.find("Processing Area")),
                    "Processing Area   1, Area number 1\r\n\r\nCannot write LIST.TXT\r\n\r\n");
          EXPECT_EQ(result.out.find("Listing is"), std::string::npos);
          EXPECT_TRUE(isListing(readFile(listing)));
          break;
      }
    }
  }
}

// Failures with no error code of the system's own, each with the program's
// reason: a write that reports nothing written, and no random bytes for the
// temporary file's name (which a nameless file takes only once it is
// written). Either way the old listing stays.
TEST(SystemCallFaults, FailuresWithoutASystemErrorGiveTheProgramsReason) {
  GARNOVIK_POSIX_ONLY("LD_PRELOAD");
  struct Case {
    const char* fault;
    bool noTmpfile;
    const char* message;
    const char* reason;
  } cases[] = {
      {"write:1:0", false, "Cannot write", "the system wrote nothing"},
      {"write:1:0", true, "Cannot write", "the system wrote nothing"},
      {"random:1:5", false, "Cannot write", "no random bytes for a temporary name"},
      {"random:1:5", true, "Cannot create", "no random bytes for a temporary name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fault) + (c.noTmpfile ? " named" : " nameless"));
    TestDrive drive("LIST.TXT");
    writeFile(drive.home + "/LIST.TXT", kOld);
    ProcessResult result = drive.run(GARNOVIK_BINARY, injected(c.fault, c.noTmpfile));
    // Without Linux's nameless files the name is made first.
    const bool named = c.noTmpfile || !takesLinuxCalls();
    const std::string message =
        std::string("random:1:5") == c.fault && named ? "Cannot create" : c.message;
    EXPECT_EQ(result.exitStatus, 1) << visible(result.out);
    EXPECT_TRUE(endsWith(result.out, "\r\n\r\n" + message + " LIST.TXT\r\n\r\n"))
        << visible(result.out);
    EXPECT_EQ(result.err, "garnovik: " + drive.home + "/LIST.TXT: " + c.reason + "\n");
    EXPECT_EQ(readFile(drive.home + "/LIST.TXT"), kOld);
    EXPECT_EQ(listDirectory(drive.home), kFiles);
  }
}

// A listing linked into a web folder on another disk: a full disk there is
// reported against the place it lies, not against the link in the node.
TEST(SystemCallFaults, AFailureBehindALinkNamesWhereTheListingLies) {
  GARNOVIK_POSIX_ONLY("symbolic links");
  TestDrive drive("LIST.TXT");
  const std::string web = drive.dir.path + "/web";
  makeDirectory(web);
  writeFile(web + "/LIST.TXT", kOld);
  ASSERT_EQ(::symlink("../../web/LIST.TXT", (drive.home + "/LIST.TXT").c_str()), 0);
  ProcessResult result = drive.run(GARNOVIK_BINARY, injected("write:1:28", false));
  EXPECT_EQ(result.exitStatus, 1) << visible(result.out);
  EXPECT_TRUE(endsWith(result.out, "\r\n\r\nCannot write LIST.TXT\r\n\r\n")) << visible(result.out);
  EXPECT_EQ(result.err, "garnovik: " + web + "/LIST.TXT: " + std::strerror(ENOSPC) + "\n");
  EXPECT_EQ(readFile(web + "/LIST.TXT"), kOld);
}

// Where the old listing's owner cannot be given (a run that is not root),
// its group still is.
TEST(SystemCallFaults, GroupIsKeptWhenTheOwnerCannotBe) {
  GARNOVIK_POSIX_ONLY("owners");
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the old listing another owner";
  passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
  TestDrive drive("LIST.TXT");
  const std::string listing = drive.home + "/LIST.TXT";
  writeFile(listing, kOld);
  ASSERT_EQ(::chown(listing.c_str(), 0, nobody->pw_gid), 0);
  ProcessResult result = drive.run(GARNOVIK_BINARY, injected("fchown:1:1", false));
  EXPECT_EQ(result.exitStatus, 0) << visible(result.out);
  struct stat st;
  ASSERT_EQ(::stat(listing.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, nobody->pw_gid);
}

// A catalogue that a node replaces or cuts short while it is scanned: the
// run reads it again (three readings in all), so that the listing matches
// one version of it, and fails, keeping the old listing, if it keeps
// changing.
std::vector<FixtureFile> namedFiles(const std::string& prefix, int n) {
  std::vector<FixtureFile> files(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    files[static_cast<size_t>(i)].name = prefix + std::to_string(10000 + i) + ".ZIP";
    files[static_cast<size_t>(i)].size = 1000 * (i + 1);
    files[static_cast<size_t>(i)].description = "file " + std::to_string(i);
  }
  return files;
}

// The listing garnovik writes of catalogue, in a drive of its own.
std::string listingOf(const std::string& catalogue) {
  TestDrive drive("LIST.TXT");
  writeFile(drive.catalogue, catalogue);
  EXPECT_EQ(drive.run(GARNOVIK_BINARY).exitStatus, 0);
  return readFile(drive.home + "/LIST.TXT");
}

TEST(SystemCallFaults, ACatalogueChangedUnderTheScanIsReadAgain) {
  GARNOVIK_POSIX_ONLY("the fault injector");
  GARNOVIK_NATIVE_ONLY("the injector is preloaded into a native program");
  const std::string before = catalogueFile(namedFiles("OLD", 4000), 160);  // 5 blocks and more
  const std::string small = catalogueFile(namedFiles("NEW", 100), 160);    // one block
  const std::string other = catalogueFile(namedFiles("OTHER", 4000), 160);
  const size_t cutTo = 160 * 1500 + 40;  // mid-record
  std::string cut = before.substr(0, cutTo);
  struct Case {
    const char* name;
    std::string fault;  // GARNOVIK_FAULT_... setting
    std::string from;   // the file swapped in, when one is
    int status;
    std::string listing;  // the listing the run must leave
  } cases[] = {
      {"cut short at the third read", "GARNOVIK_FAULT_CUT_AT_READ=3:" + std::to_string(cutTo), "",
       0, listingOf(cut)},
      {"replaced at the fourth read", "", small, 0, listingOf(small)},
      {"replaced at every fourth read", "", other, 1, kOld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDrive drive("LIST.TXT");
    writeFile(drive.catalogue, before);
    writeFile(drive.home + "/LIST.TXT", kOld);
    std::vector<std::string> settings = {"GARNOVIK_FAULT_CATALOGUE=" + drive.catalogue};
    if (!c.fault.empty()) settings.push_back(c.fault);
    if (!c.from.empty()) {
      writeFile(drive.dir.path + "/swap.dat", c.from);
      // Every fourth read: the small copy is read whole in three (its header,
      // its one block, the end), so it is swapped only once.
      settings.push_back("GARNOVIK_FAULT_SWAP_AT_READ=4:" + drive.dir.path + "/swap.dat");
    }
    ProcessResult result =
        drive.run(GARNOVIK_BINARY, withFaultInjector(GARNOVIK_FAULT_INJECT, settings));
    EXPECT_EQ(result.exitStatus, c.status) << visible(result.out) << result.err;
    EXPECT_EQ(readFile(drive.home + "/LIST.TXT"), c.listing);
    if (c.status != 0) {
      EXPECT_TRUE(endsWith(result.out, dosText("\n\nCannot read C:\\WC\\FILES\\ALLFILES.DAT\n\n")))
          << visible(result.out);
      EXPECT_EQ(result.err, errorLine(hostPath(drive.home, "../../WC/Files/AllFiles.Dat: it was "
                                                           "replaced or cut short while it was "
                                                           "read, 3 times running")));
    }
  }
}

}  // namespace
}  // namespace garnovik
