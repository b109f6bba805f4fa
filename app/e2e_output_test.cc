// Where the listing goes and how it replaces the old one.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tools/fixture_builder.h"
#include "tools/run_process.h"
#include "tools/temp_dir.h"
#include "tools/test_drive.h"

namespace garnovik {
namespace {

const char kOld[] = "old listing\r\n";

// Runs the garnovik under test on a drive of the shared fixture, expecting
// nothing on standard error, or the one reason line given (POSIX text).
struct Drive : TestDrive {
  using TestDrive::TestDrive;
  ProcessResult run(ProcessOptions options = {}, const std::string& reason = "") {
    ProcessResult result = TestDrive::run(GARNOVIK_BINARY, options);
    if (reason.empty()) {
      EXPECT_EQ(result.err, "");
    } else if (!testingUnderWine()) {
      EXPECT_EQ(result.err, "garnovik: " + hostPath(home, reason) + "\n");
    }
    return result;
  }
};

TEST(ListingPlace, RelativeAbsoluteAndExistingNames) {
  struct Case {
    const char* listing;
    const char* mkdir;     // below the drive, before the run
    const char* existing;  // a file there before the run
    const char* written;   // where the listing must be, below the drive
    const char* files;     // what that directory holds afterwards
  } cases[] = {
      {"LIST.TXT", nullptr, nullptr, "/WC/NODE/LIST.TXT",
       "LIST.TXT filearea.dat garnovik.cfg makewild.dat"},
      {"OUT\\ALL.TXT", "/WC/NODE/out", nullptr, "/WC/NODE/out/ALL.TXT", "ALL.TXT"},
      {"C:\\WC\\LISTS\\ALL.TXT", "/WC/Lists", nullptr, "/WC/Lists/ALL.TXT", "ALL.TXT"},
      {"\\WC\\LISTS\\..\\LISTS\\ALL.TXT", "/WC/Lists", nullptr, "/WC/Lists/ALL.TXT", "ALL.TXT"},
      // An existing listing is found without regard to case and replaced.
      {"C:\\WC\\LISTS\\ALL.TXT", "/WC/Lists", "/WC/Lists/All.txt", "/WC/Lists/All.txt", "All.txt"},
      // ".." climbs above the home node, as on DOS, and stops at the drive root.
      {"..\\ALLFILES.TXT", nullptr, nullptr, "/WC/ALLFILES.TXT", "ALLFILES.TXT Files NODE"},
      {"..\\..\\WC\\ALL.TXT", nullptr, nullptr, "/WC/ALL.TXT", "ALL.TXT Files NODE"},
      {"..\\..\\..\\ALL.TXT", nullptr, nullptr, "/ALL.TXT", "ALL.TXT WC"},
      {"..\\LISTS\\..\\NODE\\.\\ALL.TXT", nullptr, nullptr, "/WC/NODE/ALL.TXT",
       "ALL.TXT filearea.dat garnovik.cfg makewild.dat"},
  };
  for (const Case& c : cases) {
    Drive drive(c.listing);
    if (c.mkdir) makeDirectory(drive.dir.path + c.mkdir);
    if (c.existing) writeFile(drive.dir.path + c.existing, kOld);
    ProcessResult result = drive.run();
    EXPECT_EQ(result.exitStatus, 0) << c.listing << "\n" << visible(result.out);
    EXPECT_TRUE(isListing(readFile(drive.dir.path + c.written))) << c.listing;
    std::string written = c.written;
    EXPECT_EQ(listDirectory(drive.dir.path + written.substr(0, written.find_last_of('/'))), c.files)
        << c.listing;
  }
}

TEST(ListingPlace, RelativeCatalogueAboveTheHomeNode) {
  // MAKEWILD.DAT names ..\DATA\: the catalogue is a sibling of the home node.
  TempDir dir;
  makeDirectory(dir.path + "/WC");
  makeDirectory(dir.path + "/WC/NODE");
  makeDirectory(dir.path + "/WC/data");
  HomeNode node;
  node.config = configFile("Board", "Y", "Y", "", "", "..\\ALL.TXT", "Y");
  node.areas = {"Uploads"};
  node.catalogueDirectory = "..\\DATA\\";
  node.catalogueFilePath = "";
  node.files = {FixtureFile{}};
  writeHomeNode(dir.path + "/WC/NODE", node);
  writeFile(dir.path + "/WC/data/allfiles.dat", catalogueFile(node.files));
  ProcessOptions options;
  options.dir = dir.path + "/WC/NODE";
  ProcessResult result = runGarnovik(GARNOVIK_BINARY, options);
  EXPECT_EQ(result.exitStatus, 0) << visible(result.out);
  EXPECT_NE(result.out.find("Reading ..\\DATA\\ALLFILES.DAT\r\n"), std::string::npos);
  EXPECT_TRUE(isListing(readFile(dir.path + "/WC/ALL.TXT")));
}

TEST(ListingPlace, WithoutADriveRootAnAbsolutePathIsUnderTheHomeNode) {
  TempDir dir;
  HomeNode node;
  node.config = configFile("Board", "Y", "Y", "", "", "C:\\LIST.TXT", "Y");
  node.areas = {"Uploads"};
  node.files = {FixtureFile{}};
  writeHomeNode(dir.path, node);  // catalogue path "ALLFILES.DAT": relative
  ProcessOptions options;
  options.dir = dir.path;
  ProcessResult result = runGarnovik(GARNOVIK_BINARY, options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(isListing(readFile(dir.path + "/LIST.TXT")));
}

TEST(ListingReplacement, FailedWriteKeepsTheOldListing) {
  GARNOVIK_POSIX_ONLY("file-size limits");
  Drive drive("LIST.TXT", 40, 50);  // a listing of about 80 KB
  writeFile(drive.home + "/LIST.TXT", kOld);
  ProcessOptions options;
  options.fileSizeLimit = 16384;
  ProcessResult result = drive.run(options, "LIST.TXT: File too large");
  EXPECT_EQ(result.exitStatus, 1);
  const std::string tail = "\r\n\r\nCannot write LIST.TXT\r\n\r\n";
  ASSERT_GE(result.out.size(), tail.size());
  EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail) << visible(result.out);
  EXPECT_EQ(result.out.find("Listing is"), std::string::npos);
  EXPECT_EQ(readFile(drive.home + "/LIST.TXT"), kOld);
  EXPECT_EQ(listDirectory(drive.home), "LIST.TXT filearea.dat garnovik.cfg makewild.dat");
}

TEST(ListingReplacement, PermissionBitsLinksAndOwnership) {
  GARNOVIK_POSIX_ONLY("permission bits and hard links");
  Drive drive("LIST.TXT");
  std::string target = drive.home + "/LIST.TXT";
  writeFile(target, kOld);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(::link(target.c_str(), (drive.home + "/hard.txt").c_str()), 0);
  ASSERT_EQ(drive.run().exitStatus, 0);
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_TRUE(isListing(readFile(target)));
  EXPECT_EQ(readFile(drive.home + "/hard.txt"), kOld);  // the other link keeps the old text

  // A new listing gets the mode of a plain create: 0666 less the umask.
  Drive fresh("NEW.TXT");
  mode_t previous = ::umask(027);
  ASSERT_EQ(fresh.run().exitStatus, 0);
  ::umask(previous);
  ASSERT_EQ(::stat((fresh.home + "/NEW.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ListingReplacement, SymbolicLinkStaysALink) {
  GARNOVIK_POSIX_ONLY("symbolic links");
  Drive drive("LIST.TXT");
  makeDirectory(drive.home + "/real");
  writeFile(drive.home + "/real/listing.txt", kOld);
  ASSERT_EQ(::symlink("real/listing.txt", (drive.home + "/LIST.TXT").c_str()), 0);
  ASSERT_EQ(drive.run().exitStatus, 0);
  struct stat st;
  ASSERT_EQ(::lstat((drive.home + "/LIST.TXT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_TRUE(isListing(readFile(drive.home + "/real/listing.txt")));
  EXPECT_EQ(listDirectory(drive.home + "/real"), "listing.txt");

  Drive dangling("LIST.TXT");
  ASSERT_EQ(::symlink("nowhere.txt", (dangling.home + "/LIST.TXT").c_str()), 0);
  ProcessResult result = dangling.run({}, "LIST.TXT: a link that points nowhere");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.out.find("\r\n\r\nCannot create LIST.TXT\r\n\r\n"), std::string::npos);
}

TEST(ListingReplacement, TerminationDuringTheWriteLeavesNoTemporaryFile) {
  // Under wine an interrupt (SIGINT) reaches the console control handler.
  Drive drive("LIST.TXT", 999);  // a console line per area: more than the pipe holds
  writeFile(drive.home + "/LIST.TXT", kOld);
  ProcessOptions options;
  options.smallStdoutPipe = true;
  bool sawTemporary = false;
  options.whileRunning = [&](pid_t pid) {
    // The temporary file may have no name: it shows among the run's open files.
    sawTemporary = waitForTemporaryFile(pid, drive.home);
    ::kill(pid, testingUnderWine() ? SIGINT : SIGTERM);
  };
  ProcessResult result =
      drive.run(options, "LIST.TXT: interrupted by a signal; the listing was not replaced");
  EXPECT_TRUE(sawTemporary);
  EXPECT_EQ(result.exitStatus, 1);
  // Under wine the console handler's thread may lose the race with the exit.
  if (!testingUnderWine()) {
    const std::string tail = "\r\n\r\nCannot write LIST.TXT\r\n\r\n";
    ASSERT_GE(result.out.size(), tail.size());
    EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail);
  }
  EXPECT_EQ(readFile(drive.home + "/LIST.TXT"), kOld);
  EXPECT_EQ(listDirectory(drive.home), "LIST.TXT filearea.dat garnovik.cfg makewild.dat");
}

// Windows: a caller downloading the listing holds it open. The replacement is
// retried for a while; a caller that lets go in time sees the new listing,
// one that does not keeps the old one and the run says "Cannot write".
// What a killed run left, named as ours: removed by the next run once its
// process is gone and it is an hour old, on every system; a recent one, one
// of a running process and a name not quite ours stay.
TEST(ListingReplacement, StaleTemporaryFilesOfEndedRunsAreRemoved) {
  Drive drive("LIST.TXT");
  const std::string gone = ".garnovik-999999999-0123456789abcdef.tmp";
  const std::string recent = ".garnovik-999999998-0123456789abcdef.tmp";
  const std::string notOurs = ".garnovik-999999997-0123456789abcdeg.tmp";
  std::vector<std::string> old = {gone, notOurs};
  const std::string kept = "LIST.TXT filearea.dat garnovik.cfg makewild.dat";
  // Under wine the test's own pid is no Windows process.
  std::string running;
  if (!testingUnderWine()) {
    running = ".garnovik-" + std::to_string(::getpid()) + "-0123456789abcdef.tmp";
    old.push_back(running);
  }
  for (const std::string& name : {gone, recent, notOurs}) writeFile(drive.home + "/" + name, "x");
  if (!running.empty()) writeFile(drive.home + "/" + running, "x");
  for (const std::string& name : old) {
    timespec when[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (drive.home + "/" + name).c_str(), when, 0), 0) << name;
  }
  ASSERT_EQ(drive.run().exitStatus, 0);
  std::vector<std::string> names = {recent, notOurs};
  if (!running.empty()) names.push_back(running);
  std::sort(names.begin(), names.end());
  std::string expected;
  for (const std::string& name : names) expected += name + " ";
  EXPECT_EQ(listDirectory(drive.home), expected + kept);
}

TEST(ListingReplacement, HeldListingIsRetriedThenReported) {
  const char* holder = std::getenv("GARNOVIK_TEST_WINE_HOLD_OPEN");
  if (!testingUnderWine() || holder == nullptr) GTEST_SKIP() << "Windows only";
  struct Case {
    const char* milliseconds;
    int status;
  } cases[] = {{"600", 0}, {"8000", 1}};
  for (const Case& c : cases) {
    Drive drive("LIST.TXT");
    const std::string listing = drive.home + "/LIST.TXT";
    writeFile(listing, kOld);
    ProcessOptions hold;
    hold.dir = drive.home;
    hold.args = {holder, "LIST.TXT", c.milliseconds};
    ProcessResult result;
    hold.whileRunning = [&](pid_t) {
      for (int i = 0; i < 500 && !fileExists(listing + ".held"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ASSERT_TRUE(fileExists(listing + ".held"));
      // Only wine runs this: a reason is expected, its text is the system's.
      result = drive.run({}, c.status == 0 ? "" : "LIST.TXT: the system's reason");
    };
    const char* wine = std::getenv("GARNOVIK_TEST_WINE");
    ProcessResult held = runProcess(wine != nullptr ? wine : "/usr/lib/wine/wine64", hold);
    EXPECT_EQ(held.exitStatus, 0);
    EXPECT_EQ(result.exitStatus, c.status) << c.milliseconds << "\n" << visible(result.out);
    if (c.status == 0) {
      EXPECT_TRUE(isListing(readFile(listing)));
    } else {
      EXPECT_NE(result.out.find("\r\n\r\nCannot write LIST.TXT\r\n\r\n"), std::string::npos);
      EXPECT_EQ(readFile(listing), kOld);
    }
    EXPECT_EQ(listDirectory(drive.home), "LIST.TXT filearea.dat garnovik.cfg makewild.dat");
  }
}

TEST(ListingReplacement, BrokenConsolePipeDoesNotStopTheListing) {
  Drive drive("LIST.TXT", 50);
  ProcessOptions options;
  options.closeStdout = true;
  ProcessResult result = drive.run(options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(isListing(readFile(drive.home + "/LIST.TXT")));
}

}  // namespace
}  // namespace garnovik
