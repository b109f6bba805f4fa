/*
 * Runs the two readers on small files built byte by byte in a temporary directory. loadFrom turns
 * a Failure into text, so an empty string means success, while locateFrom lets it escape. The
 * tables concentrate on truncated files, length bytes out of range and embedded NULs.
 */
#include "hostdata/areas.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/failure.h"
#include "tools/fixture_builder.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

struct Loaded {
  // Held by pointer because the table has a slot for each possible area; moving a Loaded then
  // moves only the pointer.
  std::unique_ptr<AreaTable> areas = std::make_unique<AreaTable>();
  // The lists in areas were made from this store, so the two are returned together.
  FileStore store;
  std::string failure;
};

Loaded loadFrom(const std::string& fileName, const std::string& bytes) {
  TempDir dir;
  writeFile(dir.path + "/" + fileName, bytes);
  // Declared after dir and so destroyed before it, while the directory object still exists.
  ScopedChdir enter(dir.path);
  Loaded loaded;
  try {
    loadAreas(*loaded.areas, loaded.store);
  } catch (const Failure& f) {
    loaded.failure = std::string(failureText(f));
  }
  return loaded;
}

// Two records take 606 bytes, so byte 607 opens a third whose length says 5 with no characters
// behind it. substr(0, 5) keeps the length byte and four characters, hence "Arch" although the
// length says 8. A length of 128 gives an empty name rather than a cut one, whereas 40 is cut to
// 30.
TEST(LoadAreas, OneAreaPerRecord) {
  std::string two = fileAreaFile({"Uploads", "Games"});
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> names;
  } cases[] = {
      {"empty file", "", {}},
      {"606 bytes: two areas", two, {"Uploads", "Games"}},
      {"607 bytes: a third, empty-named", two + "\x05", {"Uploads", "Games", ""}},
      {"short last record: the characters read",
       two + lengthPrefixed("Archives").substr(0, 5),
       {"Uploads", "Games", "Arch"}},
      {"length 0 and 128 give empty names",
       fileAreaRecord("") + fileAreaRecord("X").replace(0, 1, "\x80"),
       {"", ""}},
      {"cut to 30 characters", fileAreaRecord(std::string(40, 'n')), {std::string(30, 'n')}},
      {"a NUL ends the name", fileAreaRecord(std::string("Up\0loads", 8)), {"Up"}},
  };
  for (const Case& c : cases) {
    Loaded loaded = loadFrom("filearea.dat", c.bytes);
    ASSERT_EQ(loaded.failure, "") << c.name;
    ASSERT_EQ(loaded.areas->count, static_cast<int>(c.names.size())) << c.name;
    for (size_t k = 0; k < c.names.size(); ++k) {
      // Expected names count from 0, areas from 1.
      const AreaEntry& area = loaded.areas->slot[k + 1];
      EXPECT_EQ(areaName(area), c.names[k]) << c.name << ", area " << k + 1;
      EXPECT_TRUE(isEmpty(area.files));
      EXPECT_NE(area.files.head, kNoEntry);  // every area has its head entry
    }
  }
}

// Six records beyond the limit are ignored without a failure. The mixed-case file name also
// exercises the look-up's fallback to a match without regard to case.
TEST(LoadAreas, FirstNineHundredNinetyNineRecordsOnly) {
  std::vector<std::string> names;
  for (int k = 1; k <= 1005; ++k) names.push_back("Area " + std::to_string(k));
  Loaded loaded = loadFrom("FileArea.Dat", fileAreaFile(names));
  ASSERT_EQ(loaded.failure, "");
  EXPECT_EQ(loaded.areas->count, 999);
  EXPECT_EQ(areaName(loaded.areas->slot[999]), "Area 999");
}

TEST(LoadAreas, MissingFile) {
  Loaded loaded = loadFrom("other.dat", "");
  EXPECT_EQ(loaded.failure, "\a\n\nCannot open FILEAREA.DAT.\nRun from WC Home Node.");
}

std::string locateFrom(const std::string& bytes) {
  TempDir dir;
  writeFile(dir.path + "/MAKEWILD.DAT", bytes);
  ScopedChdir enter(dir.path);
  return locateCatalogue();
}

// The 95 filler bytes put the length byte at offset 95. A length of 12 with six characters behind
// it yields those six. With length 8, the NUL after "C:\A" ends the text at four characters, and
// the file name follows directly. The last case has 3 + 70 + 1 = 74 characters, none of them
// dropped.
TEST(LocateCatalogue, DirectoryTextAndFileName) {
  std::string base(95, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    std::string path;
  } cases[] = {
      {"with backslash", makewildFile("C:\\WC\\FILES\\"), "C:\\WC\\FILES\\ALLFILES.DAT"},
      {"without backslash: glued", makewildFile("C:\\WC\\FILES"), "C:\\WC\\FILESALLFILES.DAT"},
      {"length 0", makewildFile(""), "ALLFILES.DAT"},
      {"length 128 or more", base + "\x90" + "C:\\X\\", "ALLFILES.DAT"},
      {"ends before the length byte", std::string(50, 'x'), "ALLFILES.DAT"},
      {"ends in the text", base + "\x0c" + "C:\\WC\\", "C:\\WC\\ALLFILES.DAT"},
      {"a NUL ends the text", base + "\x08" + std::string("C:\\A\0BC\\", 8), "C:\\AALLFILES.DAT"},
      {"longer than 52: used whole", makewildFile("C:\\" + std::string(70, 'D') + "\\"),
       "C:\\" + std::string(70, 'D') + "\\ALLFILES.DAT"},
  };
  for (const Case& c : cases) EXPECT_EQ(locateFrom(c.bytes), c.path) << c.name;
}

TEST(LocateCatalogue, MissingFile) {
  TempDir dir;
  ScopedChdir enter(dir.path);
  try {
    locateCatalogue();
    // Reached only when no exception was thrown, which would itself be the error.
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(failureText(f), "\a\n\nCannot open MAKEWILD.DAT.\nRun from WC Home Node.");
  }
}

}  // namespace
}  // namespace garnovik
