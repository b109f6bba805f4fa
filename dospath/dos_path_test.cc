#include "dospath/dos_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/messages.h"
#include "tools/temp_dir.h"
#include "tools/test_drive.h"

namespace garnovik {
namespace {

// Whether the walk ended at the file at path (by device and inode).
bool endsAt(const Walked& walked, const std::string& path) {
  struct stat st;
  return walked.exists && ::stat(path.c_str(), &st) == 0 &&
         walked.entry.identity.volume == static_cast<uint64_t>(st.st_dev) &&
         walked.entry.identity.index == static_cast<uint64_t>(st.st_ino);
}

// Whether the walk's folder is the folder at path.
bool holds(const Walked& walked, const std::string& path) {
  struct stat st;
  EntryStatus held;
  return ::stat(path.c_str(), &st) == 0 && statFolder(walked.folder, held) == 0 &&
         held.identity.volume == static_cast<uint64_t>(st.st_dev) &&
         held.identity.index == static_cast<uint64_t>(st.st_ino);
}

// Whether the drive root found is the folder at path ("": none).
bool rootIs(const LocatedFile& located, const std::string& path) {
  if (path.empty()) return !located.hasDriveRoot;
  struct stat st;
  EntryStatus held;
  return located.hasDriveRoot && ::stat(path.c_str(), &st) == 0 &&
         statFolder(located.driveRoot, held) == 0 &&
         held.identity.index == static_cast<uint64_t>(st.st_ino);
}

// The shared drive (C:, the catalogue at C:\WC\FILES\ALLFILES.DAT, on disk
// WC/Files/AllFiles.Dat), the home node C:\WC\NODE, and names to find.
struct DriveTree : TestDrive {
  const std::string& drive = dir.path;
  const std::string& node = home;

  DriveTree() : TestDrive("LIST.TXT") {
    for (const char* folder :
         {"/WC/NODE/sub", "/WC/NODE/lower", "/WC/NODE/dirlike", "/WC/NODE/dirlike/ALLFILES.DAT",
          "/WC/NODE/onlydir", "/WC/NODE/onlydir/ALLFILES.DAT"}) {
      makeDirectory(drive + folder);
    }
    for (const char* file :
         {"/WC/ALLFILES.DAT", "/WC/NODE/sub/ALLFILES.DAT", "/WC/NODE/lower/allfiles.dat",
          "/WC/NODE/lower/ALLFILES.dat", "/WC/NODE/dirlike/allfiles.dat"}) {
      writeFile(drive + file, "x");
    }
    EXPECT_EQ(::symlink("sub/ALLFILES.DAT", (node + "/link.txt").c_str()), 0);
    EXPECT_EQ(::symlink("nowhere", (node + "/dangle.txt").c_str()), 0);
  }
};

TEST(DosPath, SplitsDriveSeparatorsDotsAndDotDots) {
  struct Case {
    const char* in;
    bool absolute;
    bool endsInSeparator;
    int parentSteps;
    std::vector<std::string> components;
  } cases[] = {
      {"C:\\WC\\FILES\\ALLFILES.DAT", true, false, 0, {"WC", "FILES", "ALLFILES.DAT"}},
      {"\\WC\\ALLFILES.DAT", true, false, 0, {"WC", "ALLFILES.DAT"}},
      {"C:FILES\\ALLFILES.DAT", false, false, 0, {"FILES", "ALLFILES.DAT"}},
      {"files/./x//y", false, false, 0, {"files", "x", "y"}},
      // ".." goes back over the path's text; above its start it climbs.
      {"A\\..\\..\\B", false, false, 1, {"B"}},
      {"..\\..\\WC\\.\\..\\B", false, false, 2, {"B"}},
      {"C:..\\B", false, false, 1, {"B"}},
      {"NOPE\\..\\B", false, false, 0, {"B"}},
      // An absolute path's ".." stays at the root.
      {"C:\\..\\WC\\", true, true, 0, {"WC"}},
      {"\\WC\\..\\..\\B", true, false, 0, {"B"}},
      {"ALLFILES.DAT", false, false, 0, {"ALLFILES.DAT"}},
      {"1:\\X", false, false, 0, {"1:", "X"}},  // a digit is no drive letter
      {"", false, false, 0, {}},
  };
  for (const Case& c : cases) {
    DosPath split = splitDosPath(c.in);
    EXPECT_EQ(split.absolute, c.absolute) << c.in;
    EXPECT_EQ(split.endsInSeparator, c.endsInSeparator) << c.in;
    EXPECT_EQ(split.parentSteps, c.parentSteps) << c.in;
    EXPECT_EQ(split.components, c.components) << c.in;
  }
}

TEST(DosPath, LocatesInputFilesWithoutRegardToCase) {
  DriveTree tree;
  struct Case {
    const char* dos;
    std::string path;  // empty: not found
    std::string driveRoot;
  } cases[] = {
      {"SUB\\ALLFILES.DAT", tree.node + "/sub/ALLFILES.DAT", ""},
      {"C:SUB\\ALLFILES.DAT", tree.node + "/sub/ALLFILES.DAT", ""},
      {"sub/./../SUB\\\\ALLFILES.DAT", tree.node + "/sub/ALLFILES.DAT", ""},
      {"C:\\WC\\FILES\\ALLFILES.DAT", tree.catalogue, tree.drive},
      {"\\wc\\files\\allfiles.dat", tree.catalogue, tree.drive},
      {"lower\\allfiles.dat", tree.node + "/lower/allfiles.dat", ""},
      // No exact match: the first in byte order of names, and 'A' sorts before 'a'.
      {"LOWER\\ALLFILES.DAT", tree.node + "/lower/ALLFILES.dat", ""},
      // A directory of the file's name is passed over.
      {"DIRLIKE\\ALLFILES.DAT", tree.node + "/dirlike/allfiles.dat", ""},
      {"ONLYDIR\\ALLFILES.DAT", "", ""},
      // ".." climbs above the current directory; no drive root is known yet.
      {"..\\ALLFILES.DAT", tree.drive + "/WC/ALLFILES.DAT", ""},
      {"..\\FILES\\ALLFILES.DAT", tree.catalogue, ""},
      {"C:..\\..\\WC\\NODE\\SUB\\ALLFILES.DAT", tree.node + "/sub/ALLFILES.DAT", ""},
      // A link counts as what it leads to, and is followed.
      {"LINK.TXT", tree.node + "/sub/ALLFILES.DAT", ""},
      {"C:\\NOWHERE\\ALLFILES.DAT", "", ""},
      {"DANGLE.TXT", "", ""},
      {"SUB\\", "", ""},
      {"", "", ""},
  };
  ScopedChdir enter(tree.node);
  for (const Case& c : cases) {
    LocatedFile located = locateDosFile(c.dos);
    EXPECT_EQ(located.walked.matched && located.walked.error == 0, !c.path.empty()) << c.dos;
    if (!c.path.empty()) {
      EXPECT_TRUE(endsAt(located.walked, c.path)) << c.dos;
    }
    EXPECT_TRUE(rootIs(located, c.driveRoot)) << c.dos;
  }
}

TEST(DosPath, FindsFilesOfTheCurrentDirectoryByDosName) {
  TempDir dir;
  writeFile(dir.path + "/Garnovik.Cfg", "x");
  makeDirectory(dir.path + "/FILEAREA.DAT");
  ScopedChdir enter(dir.path);
  InputFile config;
  EXPECT_TRUE(openNodeFile(config, "garnovik.cfg", "GARNOVIK.CFG"));
  EXPECT_EQ(config.foundPath, "Garnovik.Cfg");
  // A directory named like the wanted file is passed over, and named.
  InputFile fileArea;
  EXPECT_FALSE(openNodeFile(fileArea, "filearea.dat", "FILEAREA.DAT"));
  EXPECT_EQ(fileArea.error, EISDIR);
  EXPECT_EQ(fileArea.shownPath, "FILEAREA.DAT");
}

// Each name is matched among entries of the kind wanted: a regular file
// named as a folder on the way is passed over, and so is a FIFO named
// exactly as the file wanted, for a regular file of another case.
TEST(DosPath, MatchesNamesAmongEntriesOfTheKindWanted) {
  TempDir dir;
  writeFile(dir.path + "/FILES", "not a folder");
  makeDirectory(dir.path + "/Files");
  writeFile(dir.path + "/Files/ALLFILES.DAT", "x");
  ASSERT_EQ(::mkfifo((dir.path + "/makewild.dat").c_str(), 0600), 0);
  writeFile(dir.path + "/MAKEWILD.DAT", "x");
  ScopedChdir enter(dir.path);
  LocatedFile catalogue = locateDosFile("FILES\\ALLFILES.DAT");
  EXPECT_TRUE(catalogue.walked.matched);
  EXPECT_TRUE(endsAt(catalogue.walked, dir.path + "/Files/ALLFILES.DAT"));
  EXPECT_EQ(catalogue.walked.shown, "Files/ALLFILES.DAT");
  InputFile makewild;
  EXPECT_TRUE(openNodeFile(makewild, "makewild.dat", "MAKEWILD.DAT"));
  EXPECT_EQ(makewild.foundPath, "MAKEWILD.DAT");
}

TEST(DosPath, LocatesOutputUnderTheDriveRootOnly) {
  DriveTree tree;
  struct Case {
    const char* dos;
    bool driveRoot;
    int error;
    std::string folder;  // where the listing goes
    const char* name;    // its name there
    bool exists;
  } cases[] = {
      {"LIST.TXT", true, 0, tree.node, "LIST.TXT", false},
      {" \tC:\\WC\\FILES\\LIST.TXT \t", true, 0, tree.drive + "/WC/Files", "LIST.TXT", false},
      {"C:\\WC\\FILES\\ALLFILES.DAT", true, 0, tree.drive + "/WC/Files", "AllFiles.Dat", true},
      // Without a drive root an absolute path lies under the current directory,
      // and no ancestor is searched.
      {"\\LIST.TXT", false, 0, tree.node, "LIST.TXT", false},
      {"C:\\WC\\FILES\\LIST.TXT", false, ENOENT, "", "", false},
      {"ONLYDIR\\ALLFILES.DAT", true, EISDIR, "", "", false},
      {"ONLYDIR\\allfiles.dat", true, EISDIR, "", "", false},
      {"NOPE\\LIST.TXT", true, ENOENT, "", "", false},
      {"SUB\\", true, kReasonNamesFolder, "", "", false},
      {"   ", true, ENOENT, "", "", false},
      // A trusted link is followed: the listing replaces what it leads to.
      {"LINK.TXT", true, 0, tree.node + "/sub", "ALLFILES.DAT", true},
      // ".." climbs above the current directory, and stops at the drive root.
      {"..\\LIST.TXT", true, 0, tree.drive + "/WC", "LIST.TXT", false},
      {"..\\..\\WC\\ALL.TXT", true, 0, tree.drive + "/WC", "ALL.TXT", false},
      {"..\\..\\..\\..\\..\\ALL.TXT", true, 0, tree.drive, "ALL.TXT", false},
      {"..\\FILES\\ALLFILES.DAT", true, 0, tree.drive + "/WC/Files", "AllFiles.Dat", true},
      {"NOPE\\..\\LIST.TXT", true, 0, tree.node, "LIST.TXT", false},
      {"DANGLE.TXT", true, kReasonDanglingLink, "", "", false},
  };
  ScopedChdir enter(tree.node);
  const LocatedFile withRoot = locateDosFile("C:\\WC\\FILES\\ALLFILES.DAT");
  ASSERT_TRUE(withRoot.hasDriveRoot);
  const LocatedFile noRoot = locateDosFile("SUB\\ALLFILES.DAT");
  ASSERT_FALSE(noRoot.hasDriveRoot);
  for (const Case& c : cases) {
    Walked place = locateDosOutput(c.dos, c.driveRoot ? withRoot : noRoot);
    EXPECT_EQ(place.error, c.error) << c.dos;
    if (c.error != 0) continue;
    EXPECT_TRUE(holds(place, c.folder)) << c.dos;
    EXPECT_EQ(place.name, c.name) << c.dos;
    EXPECT_EQ(place.exists, c.exists) << c.dos;
  }
}

}  // namespace
}  // namespace garnovik
