#include "dospath/dos_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/temp_dir.h"
#include "tools/test_drive.h"

namespace garnovik {
namespace {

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
      {"C:\\NOWHERE\\ALLFILES.DAT", "", ""},
      {"SUB\\", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    LocatedFile located = locateDosFile(c.dos, tree.node);
    EXPECT_EQ(located.found, !c.path.empty()) << c.dos;
    EXPECT_EQ(located.path, c.path) << c.dos;
    EXPECT_EQ(located.driveRoot.value_or(""), c.driveRoot) << c.dos;
  }
}

TEST(DosPath, FindsFilesOfTheCurrentDirectoryByDosName) {
  TempDir dir;
  writeFile(dir.path + "/Garnovik.Cfg", "x");
  makeDirectory(dir.path + "/FILEAREA.DAT");
  ScopedChdir enter(dir.path);
  Lookup config = lookUpEntry(".", "", "garnovik.cfg", EntryKind::kRegularFile);
  EXPECT_TRUE(config.found);
  EXPECT_EQ(config.path, "Garnovik.Cfg");
  // A directory named like the wanted file is passed over.
  EXPECT_FALSE(lookUpEntry(".", "", "filearea.dat", EntryKind::kRegularFile).found);
  Lookup folder = lookUpEntry(".", "", "FILEAREA.DAT", EntryKind::kDirectory);
  EXPECT_TRUE(folder.found);
  EXPECT_EQ(folder.path, "FILEAREA.DAT");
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
  LocatedFile catalogue = locateDosFile("FILES\\ALLFILES.DAT", dir.path);
  EXPECT_TRUE(catalogue.found);
  EXPECT_EQ(catalogue.path, dir.path + "/Files/ALLFILES.DAT");
  ScopedChdir enter(dir.path);
  Lookup makewild = lookUpEntry(".", "", "makewild.dat", EntryKind::kRegularFile);
  EXPECT_TRUE(makewild.found);
  EXPECT_EQ(makewild.path, "MAKEWILD.DAT");
}

TEST(DosPath, LocatesOutputUnderTheDriveRootOnly) {
  DriveTree tree;
  struct Case {
    const char* dos;
    std::string driveRoot;
    OutputStatus status;
    std::string path;
  } cases[] = {
      {"LIST.TXT", tree.drive, OutputStatus::kNew, tree.node + "/LIST.TXT"},
      {" \tC:\\WC\\FILES\\LIST.TXT \t", tree.drive, OutputStatus::kNew,
       tree.drive + "/WC/Files/LIST.TXT"},
      {"C:\\WC\\FILES\\ALLFILES.DAT", tree.drive, OutputStatus::kExisting, tree.catalogue},
      // Without a drive root an absolute path lies under the current directory,
      // and no ancestor is searched.
      {"\\LIST.TXT", "", OutputStatus::kNew, tree.node + "/LIST.TXT"},
      {"C:\\WC\\FILES\\LIST.TXT", "", OutputStatus::kCannotCreate, ""},
      {"ONLYDIR\\ALLFILES.DAT", tree.drive, OutputStatus::kCannotCreate, ""},
      {"ONLYDIR\\allfiles.dat", tree.drive, OutputStatus::kCannotCreate, ""},
      {"NOPE\\LIST.TXT", tree.drive, OutputStatus::kCannotCreate, ""},
      {"SUB\\", tree.drive, OutputStatus::kCannotCreate, ""},
      {"   ", tree.drive, OutputStatus::kCannotCreate, ""},
      // A link stays a link here; it is followed when the listing is opened.
      {"LINK.TXT", tree.drive, OutputStatus::kExisting, tree.node + "/link.txt"},
      // ".." climbs above the current directory, and stops at the drive root.
      {"..\\LIST.TXT", tree.drive, OutputStatus::kNew, tree.drive + "/WC/LIST.TXT"},
      {"..\\..\\WC\\ALL.TXT", tree.drive, OutputStatus::kNew, tree.drive + "/WC/ALL.TXT"},
      {"..\\..\\..\\..\\..\\ALL.TXT", tree.drive, OutputStatus::kNew, tree.drive + "/ALL.TXT"},
      {"..\\FILES\\ALLFILES.DAT", tree.drive, OutputStatus::kExisting, tree.catalogue},
      {"NOPE\\..\\LIST.TXT", tree.drive, OutputStatus::kNew, tree.node + "/LIST.TXT"},
      {"DANGLE.TXT", tree.drive, OutputStatus::kCannotCreate, ""},
  };
  for (const Case& c : cases) {
    OutputLocation location =
        locateDosOutput(c.dos, tree.node,
                        c.driveRoot.empty() ? std::nullopt : std::optional<std::string>(c.driveRoot));
    EXPECT_EQ(location.status, c.status) << c.dos;
    EXPECT_EQ(location.path, c.path) << c.dos;
  }
}

TEST(DosPath, ClimbsNoHigherThanItsFloorOrTheRoot) {
  struct Case {
    const char* dir;
    int steps;
    const char* floor;
    const char* start;
  } cases[] = {
      {"/a/b/c", 0, "/a", "/a/b/c"}, {"/a/b/c", 1, "/a", "/a/b"}, {"/a/b/c", 9, "/a", "/a"},
      {"/a/b/c", 9, "", "/"},  // no drive root: the file system's root
      {"/a/b/c", 2, "", "/a"},       {"/", 3, "", "/"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> floor;
    if (*c.floor != '\0') floor = c.floor;
    EXPECT_EQ(climbFrom(c.dir, c.steps, floor), c.start) << c.dir << " " << c.steps;
  }
}

}  // namespace
}  // namespace garnovik
