#include "hostdata/filearea.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/failure.h"
#include "dospath/dos_path.h"
#include "tools/fixture_builder.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

struct Loaded {
  // The table has 1000 slots, so it is kept on the heap and returning a Loaded moves just a
  // pointer.
  std::unique_ptr<AreaTable> areas = std::make_unique<AreaTable>();
  std::string failure;
};

Loaded loadFrom(const std::string& fileName, const std::string& bytes) {
  TempDir dir;
  writeFile(dir.path + "/" + fileName, bytes);
  Loaded loaded;
  try {
    InputFile file;
    if (!openHostPath(file, dir.path + "/" + fileName, "FILEAREA.DAT")) {
      loaded.failure = "cannot open";
      return loaded;
    }
    readAreas(file, *loaded.areas);
  } catch (const Failure& f) {
    loaded.failure = std::string(failureText(f));
  }
  return loaded;
}

TEST(LoadAreas, OneAreaPerRecord) {
  std::string two = fileAreaFile({"Uploads", "Games"});
  // In the 607-byte case the extra byte promises 5 characters and none follow, so the area counts
  // but has no name. The short record keeps the length byte 9 and four characters, giving Arch.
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
      const AreaEntry& area = loaded.areas->slot[k + 1];
      EXPECT_EQ(areaName(area), c.names[k]) << c.name << ", area " << k + 1;
    }
  }
}

TEST(LoadAreas, FirstNineHundredNinetyNineRecordsOnly) {
  std::vector<std::string> names;
  // Six records more than the table takes: reading must stop at area 999, which is still stored.
  for (int k = 1; k <= 1005; ++k) names.push_back("Area " + std::to_string(k));
  Loaded loaded = loadFrom("FileArea.Dat", fileAreaFile(names));
  ASSERT_EQ(loaded.failure, "");
  EXPECT_EQ(loaded.areas->count, 999);
  EXPECT_EQ(areaName(loaded.areas->slot[999]), "Area 999");
}

}  // namespace
}  // namespace garnovik
