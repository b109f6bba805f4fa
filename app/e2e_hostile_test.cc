// Hostile places, end to end: what a root cron job, other users of a public
// folder, killed runs and a careless operator do to the listing and to the
// host's files, and what must hold each time.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "tools/run_process.h"
#include "tools/temp_dir.h"
#include "tools/test_drive.h"

namespace garnovik {
namespace {

const char kOld[] = "old listing\r\n";
const char kNodeFiles[] = "filearea.dat garnovik.cfg makewild.dat";

ProcessOptions withInjector(std::vector<std::string> settings) {
  return withFaultInjector(GARNOVIK_FAULT_INJECT, std::move(settings));
}

struct Nobody {
  uid_t uid = 0;
  gid_t gid = 0;
  bool found = false;
  Nobody() {
    if (passwd* p = ::getpwnam("nobody")) {
      uid = p->pw_uid;
      gid = p->pw_gid;
      found = true;
    }
    if (group* g = ::getgrnam("nogroup")) gid = g->gr_gid;
  }
};

#define ROOT_ONLY()                                                    \
  GARNOVIK_POSIX_ONLY("owners");                                       \
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as nobody"; \
  Nobody nobody;                                                       \
  if (!nobody.found) GTEST_SKIP() << "no user nobody"

TEST(Hostile, ClosedStandardDescriptorsGiveTheSameListing) {
  GARNOVIK_POSIX_ONLY("wine itself needs the standard descriptors");
  TestDrive normal("LIST.TXT", 3, 4);
  TestDrive closed("LIST.TXT", 3, 4);
  ASSERT_EQ(normal.run(GARNOVIK_BINARY).exitStatus, 0);
  ProcessOptions options;
  options.closeStandardDescriptors = true;
  ProcessResult result = closed.run(GARNOVIK_BINARY, options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(readFile(closed.home + "/LIST.TXT"), readFile(normal.home + "/LIST.TXT"));
}

TEST(Hostile, ListingThatNamesAnInputIsRefused) {
  struct Case {
    const char* listing;
    const char* hardLink;  // made in the home node to the catalogue first
    bool posixOnly;
    const char* shown;  // the name the reason gives, below the drive
  } cases[] = {
      {"GARNOVIK.CFG", nullptr, false, "/WC/NODE/garnovik.cfg"},
      {"FILEAREA.DAT", nullptr, false, "/WC/NODE/filearea.dat"},
      {"makewild.dat", nullptr, false, "/WC/NODE/makewild.dat"},
      {"C:\\WC\\FILES\\ALLFILES.DAT", nullptr, false, "/WC/Files/AllFiles.Dat"},
      {"..\\FILES\\ALLFILES.DAT", nullptr, false, "/WC/Files/AllFiles.Dat"},
      {"FiLeArEa.DaT", nullptr, true, "/WC/NODE/filearea.dat"},  // a case variant
      {"CAT.DAT", "CAT.DAT", false, "/WC/NODE/CAT.DAT"},    // a hard link to the catalogue
  };
  for (const Case& c : cases) {
    if (c.posixOnly && testingUnderWine()) continue;
    SCOPED_TRACE(c.listing);
    TestDrive drive(c.listing);
    if (c.hardLink) {
      ASSERT_EQ(::link(drive.catalogue.c_str(), (drive.home + "/" + c.hardLink).c_str()), 0);
    }
    const std::string before[] = {
        readFile(drive.home + "/garnovik.cfg"), readFile(drive.home + "/filearea.dat"),
        readFile(drive.home + "/makewild.dat"), readFile(drive.catalogue)};
    ProcessResult result = drive.run(GARNOVIK_BINARY);
    EXPECT_EQ(result.exitStatus, 1);
    std::string upper = c.listing;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(endsWith(result.out, "\r\n\r\nCannot create " + upper + "\r\n\r\n"))
        << visible(result.out);
    EXPECT_EQ(readFile(drive.home + "/garnovik.cfg"), before[0]);
    EXPECT_EQ(readFile(drive.home + "/filearea.dat"), before[1]);
    EXPECT_EQ(readFile(drive.home + "/makewild.dat"), before[2]);
    EXPECT_EQ(readFile(drive.catalogue), before[3]);
    if (!testingUnderWine()) {
      EXPECT_EQ(result.err, "garnovik: " + drive.dir.path + c.shown +
                                ": the listing would replace a file that the run reads\n");
    }
  }
}

// A public folder, mode 1777 like /tmp, owned by root.
std::string publicFolder(const TestDrive& drive) {
  std::string pub = drive.home + "/PUB";
  makeDirectory(pub);
  EXPECT_EQ(::chmod(pub.c_str(), 01777), 0);
  return pub;
}

TEST(Hostile, LinkPlantedInAPublicFolderIsNotFollowed) {
  ROOT_ONLY();
  TestDrive drive("PUB\\LIST.TXT");
  std::string pub = publicFolder(drive);
  const std::string victim = drive.dir.path + "/victim";
  writeFile(victim, "root's own file\n");
  ASSERT_EQ(::symlink(victim.c_str(), (pub + "/LIST.TXT").c_str()), 0);
  ASSERT_EQ(::lchown((pub + "/LIST.TXT").c_str(), nobody.uid, nobody.gid), 0);
  ProcessResult result = drive.run(GARNOVIK_BINARY);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(endsWith(result.out, "\r\n\r\nCannot create PUB\\LIST.TXT\r\n\r\n"));
  EXPECT_EQ(readFile(victim), "root's own file\n");

  // Root's own link there is no better: anyone may have moved it in, and a
  // run that stays root follows only a link that root alone holds.
  ASSERT_EQ(::lchown((pub + "/LIST.TXT").c_str(), 0, 0), 0);
  result = drive.run(GARNOVIK_BINARY);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, errorLine(hostPath(drive.home, "PUB/LIST.TXT: a link that root alone does "
                                                      "not hold, which a run that stays root does "
                                                      "not follow")));
  EXPECT_EQ(readFile(victim), "root's own file\n");

  // In a folder that only root may write, root's link is followed.
  ASSERT_EQ(::chmod(pub.c_str(), 0755), 0);
  EXPECT_EQ(drive.run(GARNOVIK_BINARY).exitStatus, 0);
  EXPECT_TRUE(isListing(readFile(victim)));
}

TEST(Hostile, PlantedLinkToAnInputDirectoryIsNotFollowed) {
  ROOT_ONLY();
  // The catalogue's folder reached through a link another user planted: the
  // run does not read what the link points at.
  TestDrive drive("LIST.TXT");
  std::string pub = publicFolder(drive);
  ASSERT_EQ(::symlink((drive.dir.path + "/WC/Files").c_str(), (pub + "/CAT").c_str()), 0);
  ASSERT_EQ(::lchown((pub + "/CAT").c_str(), nobody.uid, nobody.gid), 0);
  writeFile(drive.home + "/makewild.dat", std::string(95, '\0') + "\x08PUB\\CAT\\");
  ProcessResult result = drive.run(GARNOVIK_BINARY);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(endsWith(result.out, "\r\n\r\nCannot locate PUB\\CAT\\ALLFILES.DAT\r\n\r\n"))
      << visible(result.out);
}

TEST(Hostile, FilePlantedInAPublicFolderIsNotReplaced) {
  ROOT_ONLY();
  TestDrive drive("PUB\\LIST.TXT");
  std::string pub = publicFolder(drive);
  writeFile(pub + "/LIST.TXT", kOld);
  ASSERT_EQ(::chown((pub + "/LIST.TXT").c_str(), nobody.uid, nobody.gid), 0);
  ProcessResult result = drive.run(GARNOVIK_BINARY);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(endsWith(result.out, "\r\n\r\nCannot create PUB\\LIST.TXT\r\n\r\n"));
  EXPECT_EQ(readFile(pub + "/LIST.TXT"), kOld);
}

TEST(Hostile, OldListingKeepsOwnerGroupAndPermissionBitsButNoSetIdBits) {
  ROOT_ONLY();
  TestDrive drive("LIST.TXT");
  const std::string listing = drive.home + "/LIST.TXT";
  writeFile(listing, kOld);
  ASSERT_EQ(::chown(listing.c_str(), 0, nobody.gid), 0);
  ASSERT_EQ(::chmod(listing.c_str(), 07740), 0);
  ASSERT_EQ(drive.run(GARNOVIK_BINARY).exitStatus, 0);
  struct stat st;
  ASSERT_EQ(::stat(listing.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0740u);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, nobody.gid);
  EXPECT_TRUE(isListing(readFile(listing)));
}

// An old listing hands its owner and group on only when it has one link and
// is root's, the run user's or its folder owner's: another user's file, or
// a hard link to someone's file, makes a listing of the run's own.
TEST(Hostile, OldListingOfAnotherUserOrWithOtherLinksKeepsNoOwner) {
  ROOT_ONLY();
  for (bool hardLink : {false, true}) {
    SCOPED_TRACE(hardLink ? "root's listing with a second link" : "another user's listing");
    TestDrive drive("LIST.TXT");
    const std::string listing = drive.home + "/LIST.TXT";
    writeFile(listing, kOld);
    if (hardLink) {
      ASSERT_EQ(::chown(listing.c_str(), 0, nobody.gid), 0);
      ASSERT_EQ(::link(listing.c_str(), (drive.dir.path + "/other").c_str()), 0);
    } else {
      ASSERT_EQ(::chown(listing.c_str(), nobody.uid, nobody.gid), 0);
    }
    ASSERT_EQ(drive.run(GARNOVIK_BINARY).exitStatus, 0);
    struct stat st;
    ASSERT_EQ(::stat(listing.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, 0u);
    EXPECT_TRUE(isListing(readFile(listing)));
  }
}

TEST(Hostile, TemporaryFileIsPrivateWhateverTheUmask) {
  GARNOVIK_POSIX_ONLY("permission bits");
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "nameless");
    TestDrive drive("LIST.TXT", 999);  // more console text than the pipe holds
    ProcessOptions options =
        withInjector(named ? std::vector<std::string>{"GARNOVIK_FAULT_NO_TMPFILE=1"}
                           : std::vector<std::string>{});
    options.umask = 0;
    options.smallStdoutPipe = true;
    int seenMode = -1;
    options.whileRunning = [&](pid_t pid) {
      for (int i = 0; i < 1000 && seenMode < 0; ++i) {
        std::string held = temporaryFileDescriptor(pid, drive.home);
        struct stat st;
        if (!held.empty() && ::stat(held.c_str(), &st) == 0) seenMode = st.st_mode & 07777;
        if (seenMode < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    };
    ProcessResult result = drive.run(GARNOVIK_BINARY, options);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(seenMode, 0600);
    struct stat st;
    ASSERT_EQ(::stat((drive.home + "/LIST.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u);  // a new listing: 0666 less the umask
  }
}

TEST(Hostile, TakenTemporaryNamesAreRetried) {
  GARNOVIK_POSIX_ONLY("LD_PRELOAD");
  // Fifty names in a row found taken (openat 1 opens the directory).
  TestDrive drive("LIST.TXT");
  ProcessResult result =
      drive.run(GARNOVIK_BINARY,
                withInjector({"GARNOVIK_FAULT_NO_TMPFILE=1", "GARNOVIK_FAULT=openat:2:17:50"}));
  EXPECT_EQ(result.exitStatus, 0) << visible(result.out);
  EXPECT_EQ(listDirectory(drive.home), std::string("LIST.TXT ") + kNodeFiles);
}

TEST(Hostile, TemporaryNamesAreRandom) {
  // Seen while the run waits on a full console pipe.
  std::vector<std::string> names;
  for (int run = 0; run < 2; ++run) {
    TestDrive drive("LIST.TXT", 999);
    ProcessOptions options =
        testingUnderWine() ? ProcessOptions{} : withInjector({"GARNOVIK_FAULT_NO_TMPFILE=1"});
    options.smallStdoutPipe = true;
    options.whileRunning = [&](pid_t) {
      for (int i = 0; i < 1000; ++i) {
        std::string list = listDirectory(drive.home);
        size_t at = list.find(".garnovik-");
        if (at != std::string::npos) {
          names.push_back(list.substr(at, list.find(' ', at) - at));
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    };
    EXPECT_EQ(drive.run(GARNOVIK_BINARY, options).exitStatus, 0);
  }
  ASSERT_EQ(names.size(), 2u);
  for (const std::string& name : names) {
    // .garnovik-<pid>-<16 hex digits>.tmp
    size_t dash = name.find('-', 10);
    ASSERT_NE(dash, std::string::npos) << name;
    std::string random = name.substr(dash + 1, name.size() - dash - 5);
    EXPECT_EQ(random.size(), 16u) << name;
    EXPECT_EQ(random.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
  }
  EXPECT_NE(names[0].substr(names[0].find('-', 10)), names[1].substr(names[1].find('-', 10)));
}

TEST(Hostile, KilledRunLeavesNothingAndStaleFilesAreRemoved) {
  GARNOVIK_POSIX_ONLY("POSIX signals");
  TestDrive drive("LIST.TXT", 999);
  writeFile(drive.home + "/LIST.TXT", kOld);
  ProcessOptions options;
  options.smallStdoutPipe = true;
  options.whileRunning = [&](pid_t pid) {
    EXPECT_TRUE(waitForTemporaryFile(pid, drive.home));
    ::kill(pid, SIGKILL);
  };
  ProcessResult killed = drive.run(GARNOVIK_BINARY, options);
  EXPECT_EQ(killed.signal, SIGKILL);
  EXPECT_EQ(readFile(drive.home + "/LIST.TXT"), kOld);
  // Nothing at all where the temporary file was nameless; else the named one
  // stays, as the recent file of a process that is gone.
  std::string left = listDirectory(drive.home);
  std::string killedTemp;
  if (!takesLinuxCalls()) {
    ASSERT_EQ(left.rfind(".garnovik-", 0), 0u) << left;
    killedTemp = left.substr(0, left.find(' '));
    left = left.substr(left.find(' ') + 1);
  }
  EXPECT_EQ(left, std::string("LIST.TXT ") + kNodeFiles);

  // What a killed run without nameless files leaves: removed once its process
  // is gone and it is an hour old; a recent one, one of a running process and
  // a name not of ours stay.
  const std::string gone = ".garnovik-999999999-0123456789abcdef.tmp";
  const std::string recent = ".garnovik-999999998-0123456789abcdef.tmp";
  const std::string running = ".garnovik-" + std::to_string(::getpid()) + "-0123456789abcdef.tmp";
  const std::string other = ".garnovik-999999999-notours.tmp";
  for (const std::string& name : {gone, recent, running, other})
    writeFile(drive.home + "/" + name, "x");
  timespec old[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
  for (const std::string& name : {gone, running, other}) {
    ASSERT_EQ(::utimensat(AT_FDCWD, (drive.home + "/" + name).c_str(), old, 0), 0);
  }
  EXPECT_EQ(drive.run(GARNOVIK_BINARY).exitStatus, 0);
  std::vector<std::string> kept = {recent, running, other};
  std::sort(kept.begin(), kept.end());
  std::string now = listDirectory(drive.home);
  if (!killedTemp.empty()) {
    // The killed run's own: recent, so it stays too.
    const size_t at = now.find(killedTemp + " ");
    ASSERT_NE(at, std::string::npos) << now;
    now.erase(at, killedTemp.size() + 1);
  }
  EXPECT_EQ(now, kept[0] + " " + kept[1] + " " + kept[2] + " LIST.TXT " + kNodeFiles);
}

// Only what is surely a killed run's own temporary file is removed: ours by
// name, a regular file, the running user's, its process gone, an hour old.
TEST(Hostile, StaleCleanupLeavesLookAlikesAlone) {
  GARNOVIK_POSIX_ONLY("owners and times");
  TestDrive drive("LIST.TXT");
  const std::string gone = ".garnovik-999999999-0123456789abcdef.tmp";
  struct Entry {
    std::string name;
    char kind;  // f: file, d: folder, l: link, p: FIFO
    int minutes;
    bool others;  // another user's
    bool removed;
  } entries[] = {
      {gone, 'f', 120, false, true},
      {".garnovik-999999998-0123456789abcdef.tmp", 'f', 50, false, false},  // not an hour old
      {".garnovik-" + std::to_string(::getpid()) + "-0123456789abcdef.tmp", 'f', 120, false,
       false},                                                               // its process runs
      {".garnovik-999999997-0123456789abcdef.tmp", 'f', 120, true, false},  // another user's
      {".garnovik-999999996-0123456789abcdef.tmp", 'd', 120, false, false},
      {".garnovik-999999995-0123456789abcdef.tmp", 'l', 120, false, false},
      {".garnovik-999999994-0123456789abcdef.tmp", 'p', 120, false, false},
      {"garnovik-999999999-0123456789abcdef.tmp", 'f', 120, false, false},   // no dot
      {".garnovik-999999999-0123456789abcdef.tmq", 'f', 120, false, false},  // not .tmp
      {".garnovik-999999999-0123456789abcdef", 'f', 120, false, false},
      {".garnovik-999999999-notours.tmp", 'f', 120, false, false},
      {".garnovik--0123456789abcdef.tmp", 'f', 120, false, false},  // no pid
      {".garnovik-99999999999999999999-0123456789abcdef.tmp", 'f', 120, false, false},  // 20 digits
      {".garnovik-999999993x-0123456789abcdef.tmp", 'f', 120, false, false},  // a stray character
      {".garnovik-999999992-.tmp", 'f', 120, false, false},  // no random part
  };
  const bool root = ::geteuid() == 0;
  Nobody nobody;
  std::vector<std::string> kept = {"LIST.TXT", "filearea.dat", "garnovik.cfg", "makewild.dat"};
  for (const Entry& e : entries) {
    if (e.others && (!root || !nobody.found)) continue;
    const std::string path = drive.home + "/" + e.name;
    int made = 0;
    if (e.kind == 'f') writeFile(path, "x");
    if (e.kind == 'd') makeDirectory(path);
    if (e.kind == 'l') made = ::symlink("garnovik.cfg", path.c_str());
    if (e.kind == 'p') made = ::mkfifo(path.c_str(), 0600);
    if (e.others) made = ::chown(path.c_str(), nobody.uid, nobody.gid);
    ASSERT_EQ(made, 0) << e.name;
    timespec when[2] = {{::time(nullptr) - e.minutes * 60, 0}, {::time(nullptr) - e.minutes * 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), when, AT_SYMLINK_NOFOLLOW), 0) << e.name;
    if (!e.removed) kept.push_back(e.name);
  }
  ProcessResult result = drive.run(GARNOVIK_BINARY);
  EXPECT_EQ(result.exitStatus, 0) << visible(result.out);
  std::sort(kept.begin(), kept.end());
  std::string expected;
  for (const std::string& name : kept) expected += (expected.empty() ? "" : " ") + name;
  EXPECT_EQ(listDirectory(drive.home), expected);
}

TEST(Hostile, FileSizeLimitIsReportedNotFatal) {
  GARNOVIK_POSIX_ONLY("file-size limits");
  TestDrive drive("LIST.TXT", 40, 50);  // about 80 KB
  writeFile(drive.home + "/LIST.TXT", kOld);
  ProcessOptions options;
  options.fileSizeLimit = 16384;  // SIGXFSZ at its default, as prlimit --fsize leaves it
  ProcessResult result = drive.run(GARNOVIK_BINARY, options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(endsWith(result.out, "\r\n\r\nCannot write LIST.TXT\r\n\r\n"));
  EXPECT_EQ(readFile(drive.home + "/LIST.TXT"), kOld);
  EXPECT_EQ(listDirectory(drive.home), std::string("LIST.TXT ") + kNodeFiles);
}

TEST(Hostile, FifoAsAnInputIsMissingAndNeverWaitedFor) {
  GARNOVIK_POSIX_ONLY("FIFOs");
  struct Case {
    const char* file;  // below the drive
    const char* message;
  } cases[] = {
      {"/WC/NODE/garnovik.cfg", "\r\n\aCan't open GARNOVIK.CFG\r\n"},
      {"/WC/NODE/filearea.dat", "\a\r\n\r\nCannot open FILEAREA.DAT.\r\nRun from WC Home Node."},
      {"/WC/NODE/makewild.dat", "\a\r\n\r\nCannot open MAKEWILD.DAT.\r\nRun from WC Home Node."},
      {"/WC/Files/AllFiles.Dat", "\r\n\r\nCannot locate C:\\WC\\FILES\\ALLFILES.DAT\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TestDrive drive("LIST.TXT");
    std::string path = drive.dir.path + c.file;
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    ProcessOptions options;
    options.timeoutSeconds = 20;
    ProcessResult result = drive.run(GARNOVIK_BINARY, options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, c.message);
    // Refused from the entry's own status, before anything opened it.
    EXPECT_EQ(result.err, "garnovik: " + path + ": not a regular file\n");
  }
}

TEST(Hostile, HugeSparseConfigurationUnderAMemoryLimit) {
  GARNOVIK_NATIVE_ONLY("qemu-user does not apply RLIMIT_AS to the guest");
  GARNOVIK_POSIX_ONLY("address-space limits");
#ifdef GARNOVIK_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
  TestDrive drive("LIST.TXT");
  std::string config = drive.home + "/garnovik.cfg";
  int fd = ::open(config.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 3ll << 30), 0);
  ::close(fd);
  ProcessOptions options;
  options.addressSpaceLimit = 64ll << 20;
  options.timeoutSeconds = 10;
  auto start = std::chrono::steady_clock::now();
  ProcessResult result = drive.run(GARNOVIK_BINARY, options);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "\r\n\aIncorrect GARNOVIK.CFG file.  Please recheck it.");
}

TEST(Hostile, LinkToAnotherFileSystemIsReplacedBesideItsTarget) {
  GARNOVIK_POSIX_ONLY("symbolic links");
  struct stat shm;
  if (::stat("/dev/shm", &shm) != 0 || !S_ISDIR(shm.st_mode)) GTEST_SKIP() << "no /dev/shm";
  TempDir elsewhere;  // created under /tmp; the target goes to /dev/shm
  const std::string target = "/dev/shm/garnovik-test-" + std::to_string(::getpid()) + ".txt";
  writeFile(target, kOld);
  TestDrive drive("LIST.TXT");
  ASSERT_EQ(::symlink(target.c_str(), (drive.home + "/LIST.TXT").c_str()), 0);
  ProcessResult result = drive.run(GARNOVIK_BINARY);
  EXPECT_EQ(result.exitStatus, 0) << visible(result.out);
  EXPECT_TRUE(isListing(readFile(target)));
  struct stat st;
  ASSERT_EQ(::lstat((drive.home + "/LIST.TXT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ::unlink(target.c_str());
}

// Every signal that would end the run, sent while the listing is written, on
// both kinds of temporary file: the old listing stays, nothing is left, the
// run says "Cannot write" and why.
TEST(Hostile, EachTerminatingSignalLeavesTheOldListing) {
  GARNOVIK_POSIX_ONLY("POSIX signals");
  std::vector<int> signals = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
                              SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,
                              SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
  // qemu-user keeps the host's last real-time signal for itself: the guest
  // never sees it.
  if (underEmulator()) signals.pop_back();
  for (bool named : {false, true}) {
    for (int sig : signals) {
      SCOPED_TRACE(std::to_string(sig) + (named ? " named" : " nameless"));
      TestDrive drive("LIST.TXT", 999);
      writeFile(drive.home + "/LIST.TXT", kOld);
      ProcessOptions options =
          named ? withInjector({"GARNOVIK_FAULT_NO_TMPFILE=1"}) : ProcessOptions{};
      options.smallStdoutPipe = true;
      bool sawTemporary = false;
      options.whileRunning = [&](pid_t pid) {
        sawTemporary = waitForTemporaryFile(pid, drive.home);
        ::kill(pid, sig);
      };
      ProcessResult result = drive.run(GARNOVIK_BINARY, options);
      EXPECT_TRUE(sawTemporary);
      EXPECT_EQ(result.signal, 0);
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_TRUE(endsWith(result.out, "\r\n\r\nCannot write LIST.TXT\r\n\r\n"));
      EXPECT_EQ(result.err, "garnovik: " + drive.home +
                                "/LIST.TXT: interrupted by a signal; the listing was not "
                                "replaced\n");
      EXPECT_EQ(readFile(drive.home + "/LIST.TXT"), kOld);
      EXPECT_EQ(listDirectory(drive.home), std::string("LIST.TXT ") + kNodeFiles);
    }
  }
}

// A signal that arrives between the naming and the rename waits until the
// run is over: the new listing stands, and the run ends with status 0.
// Through a link to a web folder, an interrupt names the place the listing
// lies, where its temporary file was, and leaves the old one there.
TEST(Hostile, AnInterruptBehindALinkNamesWhereTheListingLies) {
  GARNOVIK_POSIX_ONLY("POSIX signals and links");
  TestDrive drive("LIST.TXT", 999);
  const std::string web = drive.dir.path + "/web";
  makeDirectory(web);
  writeFile(web + "/LIST.TXT", kOld);
  ASSERT_EQ(::symlink("../../web/LIST.TXT", (drive.home + "/LIST.TXT").c_str()), 0);
  ProcessOptions options;
  options.smallStdoutPipe = true;
  bool sawTemporary = false;
  options.whileRunning = [&](pid_t pid) {
    sawTemporary = waitForTemporaryFile(pid, web);
    ::kill(pid, SIGTERM);
  };
  ProcessResult result = drive.run(GARNOVIK_BINARY, options);
  EXPECT_TRUE(sawTemporary);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(endsWith(result.out, "\r\n\r\nCannot write LIST.TXT\r\n\r\n"));
  EXPECT_EQ(result.err, "garnovik: " + web +
                            "/LIST.TXT: interrupted by a signal; the listing was not replaced\n");
  EXPECT_EQ(readFile(web + "/LIST.TXT"), kOld);
  EXPECT_EQ(listDirectory(web), "LIST.TXT");
}

TEST(Hostile, SignalDuringTheRenameWaitsForTheEnd) {
  GARNOVIK_POSIX_ONLY("POSIX signals");
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "nameless");
    TestDrive drive("LIST.TXT", 3, 2);
    writeFile(drive.home + "/LIST.TXT", kOld);
    std::vector<std::string> settings = {"GARNOVIK_FAULT_SIGNAL_IN_RENAME=" +
                                         std::to_string(SIGTERM)};
    if (named) settings.push_back("GARNOVIK_FAULT_NO_TMPFILE=1");
    ProcessResult result = drive.run(GARNOVIK_BINARY, withInjector(settings));
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 0) << visible(result.out);
    EXPECT_TRUE(isListing(readFile(drive.home + "/LIST.TXT")));
    EXPECT_EQ(listDirectory(drive.home), std::string("LIST.TXT ") + kNodeFiles);
  }
}

// Writes that take less than they are given are continued where they
// stopped: the same bytes as whole writes give.
TEST(Hostile, ShortWritesGiveTheSameListing) {
  GARNOVIK_POSIX_ONLY("LD_PRELOAD");
  TestDrive whole("LIST.TXT", 30, 40);
  TestDrive shortened("LIST.TXT", 30, 40);
  ASSERT_EQ(whole.run(GARNOVIK_BINARY).exitStatus, 0);
  ProcessResult result =
      shortened.run(GARNOVIK_BINARY, withInjector({"GARNOVIK_FAULT_SHORT_WRITES=1"}));
  EXPECT_EQ(result.exitStatus, 0);
  std::string listing = readFile(shortened.home + "/LIST.TXT");
  EXPECT_GT(listing.size(), 3u * 4093);
  EXPECT_EQ(listing, readFile(whole.home + "/LIST.TXT"));
}

// A folder the run's user may write and search but not read, as a drop box
// is: the listing is made there under its name as written, and replaced by
// the next run, with or without the sticky bit. Linux holds the folder with
// O_PATH; a system that cannot open a folder only to search it reaches the
// listing by name from the folder's parent.
TEST(Hostile, DropBoxFolderTakesTheListing) {
  ROOT_ONLY();
  for (mode_t mode : {mode_t{0733}, mode_t{01733}}) {
    SCOPED_TRACE(mode);
    TestDrive drive("C:\\WC\\DROP\\LIST.TXT");
    ASSERT_EQ(::chmod(drive.dir.path.c_str(), 0755), 0);
    const std::string drop = drive.dir.path + "/WC/DROP";
    makeDirectory(drop);
    ASSERT_EQ(::chmod(drop.c_str(), mode), 0);
    ProcessOptions options;
    options.user = nobody.uid;
    options.group = nobody.gid;
    for (int run = 0; run < 2; ++run) {
      ProcessResult result = drive.run(GARNOVIK_BINARY, options);
      EXPECT_EQ(result.exitStatus, 0) << visible(result.out);
      EXPECT_EQ(result.err, "");
      EXPECT_TRUE(isListing(readFile(drop + "/LIST.TXT")));
      EXPECT_EQ(listDirectory(drop), "LIST.TXT");
      struct stat st;
      ASSERT_EQ(::stat((drop + "/LIST.TXT").c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, nobody.uid);
    }
  }
}

// Without /proc (a chroot, a container) the walk's handles cannot be
// reopened through it, nor a nameless file named: a run that is not root
// opens its inputs by name, checked to be the entries the walk held, and
// writes the listing all the same, in both modes.
TEST(Hostile, ARunWithoutProcGivesTheSameListing) {
  ROOT_ONLY();
  GARNOVIK_NATIVE_ONLY("a mount namespace of its own");
#ifdef GARNOVIK_SANITIZED
  GTEST_SKIP() << "the sanitizers' runtime reads /proc";
#endif
  if (::access("/usr/bin/unshare", X_OK) != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) {
    GTEST_SKIP() << "unshare or setpriv is missing";
  }
  for (bool nameless : {true, false}) {
    SCOPED_TRACE(nameless ? "nameless" : "named");
    TestDrive drive("C:\\WC\\OUT\\LIST.TXT");
    ASSERT_EQ(::chmod(drive.dir.path.c_str(), 0755), 0);
    const std::string out = drive.dir.path + "/WC/OUT";
    makeDirectory(out);
    ASSERT_EQ(::chown(out.c_str(), nobody.uid, nobody.gid), 0);
    ProcessOptions withProc;
    withProc.user = nobody.uid;
    withProc.group = nobody.gid;
    ASSERT_EQ(drive.run(GARNOVIK_BINARY, withProc).exitStatus, 0);
    const std::string reference = readFile(out + "/LIST.TXT");
    ASSERT_EQ(::unlink((out + "/LIST.TXT").c_str()), 0);

    ProcessOptions options;
    options.dir = drive.home;
    options.programAsGiven = true;
    // The build under test, through its loader if any; the injector is
    // loaded into it alone (the tools on the way may be of another class).
    std::string program;
    if (!nameless) {
      program = " /usr/bin/env";
      for (const std::string& setting :
           withFaultInjector(runnableByAnyone(GARNOVIK_FAULT_INJECT),
                             {"GARNOVIK_FAULT_NO_TMPFILE=1"}).environment) {
        program += " " + setting;
      }
    }
    for (const std::string& word : targetCommand(runnableByAnyone(GARNOVIK_BINARY))) {
      program += " " + word;
    }
    options.args = {"-m", "sh", "-c",
                    "mount -t tmpfs none /proc && exec setpriv --reuid=" +
                        std::to_string(nobody.uid) + " --regid=" + std::to_string(nobody.gid) +
                        " --clear-groups" + program};
    ProcessResult result = runProcess("/usr/bin/unshare", options);
    if (result.exitStatus != 0 && result.err.find("mount") != std::string::npos) {
      GTEST_SKIP() << "no mount namespace here: " << result.err;
    }
    EXPECT_EQ(result.exitStatus, 0) << visible(result.out) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(out + "/LIST.TXT"), reference);
    EXPECT_EQ(listDirectory(out), "LIST.TXT");
  }
}

// In a drop box the new file is synced again after the rename, to commit
// its name: when that sync fails the run says "Cannot write", and the new
// listing stands.
TEST(Hostile, DropBoxNameNotCommittedIsReported) {
  ROOT_ONLY();
  TestDrive drive("C:\\WC\\DROP\\LIST.TXT");
  ASSERT_EQ(::chmod(drive.dir.path.c_str(), 0755), 0);
  const std::string drop = drive.dir.path + "/WC/DROP";
  makeDirectory(drop);
  ASSERT_EQ(::chmod(drop.c_str(), 0733), 0);
  ProcessOptions options =
      withFaultInjector(runnableByAnyone(GARNOVIK_FAULT_INJECT), {"GARNOVIK_FAULT=fsync:2:5"});
  options.user = nobody.uid;
  options.group = nobody.gid;
  ProcessResult result = drive.run(GARNOVIK_BINARY, options);
  EXPECT_EQ(result.exitStatus, 1) << visible(result.out);
  EXPECT_TRUE(endsWith(result.out, "\r\n\r\nCannot write C:\\WC\\DROP\\LIST.TXT\r\n\r\n"))
      << visible(result.out);
  EXPECT_EQ(result.err, "garnovik: " + drop + "/LIST.TXT: " + std::strerror(EIO) + "\n");
  EXPECT_TRUE(isListing(readFile(drop + "/LIST.TXT")));
}

// Reached by name from its parent, a drop box in a folder that others may
// write, not sticky, could be swapped for another user's folder between
// the look and the write: there the portable build does not write.
TEST(Hostile, DropBoxInAnOpenFolderIsNotReachedByName) {
  ROOT_ONLY();
  if (takesLinuxCalls()) GTEST_SKIP() << "Linux holds the drop box itself with O_PATH";
  TestDrive drive("C:\\WC\\OPEN\\DROP\\LIST.TXT");
  ASSERT_EQ(::chmod(drive.dir.path.c_str(), 0755), 0);
  const std::string open = drive.dir.path + "/WC/OPEN";
  makeDirectory(open);
  makeDirectory(open + "/DROP");
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  ASSERT_EQ(::chmod((open + "/DROP").c_str(), 0733), 0);
  ProcessOptions options;
  options.user = nobody.uid;
  options.group = nobody.gid;
  ProcessResult result = drive.run(GARNOVIK_BINARY, options);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(endsWith(result.out, "\r\n\r\nCannot create C:\\WC\\OPEN\\DROP\\LIST.TXT\r\n\r\n"))
      << visible(result.out);
  EXPECT_EQ(result.err,
            "garnovik: " + hostPath(drive.home, "../../WC/OPEN/DROP/LIST.TXT: Permission denied\n"));
  EXPECT_EQ(listDirectory(open + "/DROP"), "");
}

TEST(Hostile, InterruptInheritedAsIgnoredStaysIgnored) {
  GARNOVIK_POSIX_ONLY("POSIX signals");
  // As under nohup: SIGHUP ignored before the run starts.
  TestDrive drive("LIST.TXT", 999);
  ProcessOptions options;
  options.smallStdoutPipe = true;
  options.ignoreHangup = true;
  options.whileRunning = [&](pid_t pid) {
    EXPECT_TRUE(waitForTemporaryFile(pid, drive.home));
    ::kill(pid, SIGHUP);
  };
  ProcessResult result = drive.run(GARNOVIK_BINARY, options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(isListing(readFile(drive.home + "/LIST.TXT")));
}

}  // namespace
}  // namespace garnovik
