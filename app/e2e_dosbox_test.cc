// Where the listing lands, held against a real DOS: DOSBox's own shell runs
// "echo x > PATH" in one copy of a drive, garnovik writes its listing to the
// same PATH in another, and the two must put each file in the same folder
// (compared without regard to case), or both refuse it.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "tools/run_process.h"
#include "tools/temp_dir.h"
#include "tools/test_drive.h"

namespace garnovik {
namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Every regular file below root, by lower-cased name, with its folder
// relative to root, lower-cased.
void filesBelow(const std::string& root, const std::string& relative,
                std::map<std::string, std::string>& found) {
  DIR* d = ::opendir((root + relative).c_str());
  if (d == nullptr) return;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    std::string path = root + relative + "/" + name;
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      filesBelow(root, relative + "/" + name, found);
    } else {
      found[lower(name)] = lower(relative.empty() ? "/" : relative);
    }
  }
  ::closedir(d);
}

std::string dosboxProgram() {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/usr/games/"}) {
    std::string path = std::string(dir) + "dosbox";
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return std::string();
}

// The drive both runs start from: C:\WC\NODE is the home node, the catalogue
// is C:\WC\FILES\ALLFILES.DAT, and C:\WC\LISTS and C:\PUB are folders.
void addFolders(const TestDrive& drive) {
  makeDirectory(drive.dir.path + "/WC/Lists");
  makeDirectory(drive.dir.path + "/PUB");
}

TEST(DosReference, ListingLandsWhereDosPutsTheFile) {
  GARNOVIK_POSIX_ONLY("an emulator's drive is a folder only here");
  const std::string dosbox = dosboxProgram();
  if (dosbox.empty()) GTEST_SKIP() << "dosbox is not installed";
  // Each form names its own file, so that where each one went can be told.
  const char* forms[] = {
      "A01.TXT",                           // relative
      "C:A02.TXT",                         // drive-relative
      "\\A03.TXT",                         // absolute, at the root
      "C:\\WC\\A04.TXT",                   // absolute
      "..\\A05.TXT",                       // above the current directory
      "..\\..\\A06.TXT",                   // up to the root
      "..\\..\\..\\A07.TXT",               // ".." at the root stays there
      "\\..\\A08.TXT",                     // an absolute path's ".." at the root
      ".\\A09.TXT",                        // "."
      "NOPE\\..\\A10.TXT",                 // ".." over a folder that does not exist
      "..\\LISTS\\A11.TXT",                // up, then down
      "C:..\\.\\LISTS\\.\\A12.TXT",        // drive-relative, "." and ".." inside
      "\\WC\\NODE\\..\\..\\PUB\\A13.TXT",  // ".." inside an absolute path
      "NOPE\\A14.TXT",                     // a missing folder
      "C:\\NOPE\\A15.TXT",                 // a missing folder, absolute
      "..\\FILES\\A16.TXT",                // beside the catalogue
      "C:\\WC\\LISTS\\A17.TXT",
      "PUB\\A18.TXT",  // PUB is at the root, not here
  };

  TestDrive dos("LIST.TXT");
  addFolders(dos);
  std::map<std::string, std::string> before;
  filesBelow(dos.dir.path, "", before);
  // DOSBox runs only the first few commands given with -c: a few forms a run.
  const size_t kFormsPerRun = 6;
  const size_t formCount = sizeof forms / sizeof forms[0];
  for (size_t first = 0; first < formCount; first += kFormsPerRun) {
    ProcessOptions options;
    options.args = {
        "-noconsole", "-c", "mount c " + dos.dir.path, "-c", "c:", "-c", "cd \\WC\\NODE"};
    for (size_t i = first; i < std::min(formCount, first + kFormsPerRun); ++i) {
      options.args.push_back("-c");
      options.args.push_back(std::string("echo x > ") + forms[i]);
    }
    options.args.push_back("-c");
    options.args.push_back("exit");
    options.environment = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    options.timeoutSeconds = 60;
    ProcessResult ran = runProcess(dosbox, options);
    ASSERT_EQ(ran.signal, 0) << ran.out << ran.err;
  }
  std::map<std::string, std::string> byDos;
  filesBelow(dos.dir.path, "", byDos);
  for (const auto& entry : before) byDos.erase(entry.first);
  ASSERT_FALSE(byDos.empty()) << "DOSBox wrote nothing";

  TestDrive ours("LIST.TXT");
  addFolders(ours);
  for (const char* form : forms) {
    writeFile(ours.home + "/garnovik.cfg", configFile("Board", "Y", "Y", "", "", form, "Y"));
    ProcessResult result = ours.run(GARNOVIK_BINARY);
    EXPECT_EQ(
        result.exitStatus,
        byDos.count(lower(std::string(form).substr(std::string(form).find_last_of("\\:") + 1))) != 0
            ? 0
            : 1)
        << form << "\n"
        << visible(result.out);
  }
  std::map<std::string, std::string> byGarnovik;
  filesBelow(ours.dir.path, "", byGarnovik);
  for (const auto& entry : before) byGarnovik.erase(entry.first);

  for (const char* form : forms) {
    std::string name = lower(std::string(form).substr(std::string(form).find_last_of("\\:") + 1));
    auto d = byDos.find(name);
    auto g = byGarnovik.find(name);
    EXPECT_EQ(d == byDos.end() ? std::string("(refused)") : d->second,
              g == byGarnovik.end() ? std::string("(refused)") : g->second)
        << form;
  }
}

}  // namespace
}  // namespace garnovik
