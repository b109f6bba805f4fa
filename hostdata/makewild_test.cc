#include "hostdata/makewild.h"

#include <gtest/gtest.h>

#include "core/failure.h"
#include "dospath/dos_path.h"
#include "tools/fixture_builder.h"
#include "tools/temp_dir.h"

namespace garnovik {
namespace {

std::string locateFrom(const std::string& bytes) {
  TempDir dir;
  writeFile(dir.path + "/MAKEWILD.DAT", bytes);
  InputFile file;
  EXPECT_TRUE(openHostPath(file, dir.path + "/MAKEWILD.DAT", "MAKEWILD.DAT"));
  return readCataloguePath(file);
}

TEST(LocateCatalogue, DirectoryTextAndFileName) {
  // Filler for offsets 0 to 94, so that the next byte appended is the length byte.
  std::string base(95, '\0');
  // The length byte 0x90 is negative as a signed number and gives no folder. The byte 0x0c
  // promises 12 characters where 6 follow, so those 6 are used.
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
      {"127 bytes, the most a length byte gives: used whole",
       makewildFile("C:\\" + std::string(123, 'D') + "\\"),
       "C:\\" + std::string(123, 'D') + "\\ALLFILES.DAT"},
  };
  for (const Case& c : cases) EXPECT_EQ(locateFrom(c.bytes), c.path) << c.name;
}

}  // namespace
}  // namespace garnovik
