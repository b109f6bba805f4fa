#include "core/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace garnovik {
namespace {

// Restores the run folder's name that the reasons use.
struct ShownRunFolder {
  explicit ShownRunFolder(const std::string& path) { setShownRunFolder(path); }
  ~ShownRunFolder() { setShownRunFolder("."); }
};

TEST(ShownHostPath, NamesAPathFromTheRunFoldersAbsoluteName) {
  struct Case {
    const char* folder;
    const char* path;
    const char* shown;
  } cases[] = {
      {"/srv/bbs/c/WC", "garnovik.cfg", "/srv/bbs/c/WC/garnovik.cfg"},
      {"/srv/bbs/c/WC", "FILES/ALLFILES.DAT", "/srv/bbs/c/WC/FILES/ALLFILES.DAT"},
      // Climbs out of the node, as the walk climbs through the real parent.
      {"/srv/bbs/c/WC", "../../WC/Files/AllFiles.Dat", "/srv/bbs/WC/Files/AllFiles.Dat"},
      {"/srv/bbs/c/WC", "./LISTS/./LIST.TXT", "/srv/bbs/c/WC/LISTS/LIST.TXT"},
      // Never above the file system's root.
      {"/srv", "../../../x", "/x"},
      {"/", "LIST.TXT", "/LIST.TXT"},
      {"/", "..", "/"},
      {"/srv/bbs", "", "/srv/bbs"},
      // A link's absolute text, as the walk followed it.
      {"/srv/bbs/c/WC", "/var/www/bbs/LIST.TXT", "/var/www/bbs/LIST.TXT"},
      {"/srv/bbs/c/WC", "/var/www/../www/LIST.TXT", "/var/www/LIST.TXT"},
      {"/srv/bbs/c/WC", "FILES/", "/srv/bbs/c/WC/FILES"},
      // A backslash is part of a name on POSIX.
      {"/srv/bbs", "odd\\name/..", "/srv/bbs"},
      // Windows: the drive stays, both separators split, '\\' joins.
      {"C:\\WC\\NODE", "..\\FILES\\ALLFILES.DAT", "C:\\WC\\FILES\\ALLFILES.DAT"},
      {"C:\\WC", "LISTS/LIST.TXT", "C:\\WC\\LISTS\\LIST.TXT"},
      {"C:\\WC", "..\\..\\..", "C:\\"},
      {"C:\\WC", "D:\\ALLFILES.TXT", "D:\\ALLFILES.TXT"},
      {"Z:\\tmp\\node", "\\LIST.TXT", "Z:\\LIST.TXT"},
      // Where the folder's name is unknown (or not absolute): as given.
      {".", "../WC/FILES/ALLFILES.DAT", "../WC/FILES/ALLFILES.DAT"},
      {"", "LIST.TXT", "LIST.TXT"},
      {"WC", "LIST.TXT", "LIST.TXT"},
      {"\\\\server\\share", "LIST.TXT", "LIST.TXT"},
  };
  for (const Case& c : cases) {
    ShownRunFolder folder(c.folder);
    EXPECT_EQ(shownHostPath(c.path), c.shown) << c.folder << " + " << c.path;
  }
}

}  // namespace
}  // namespace garnovik
