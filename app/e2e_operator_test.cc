// What an operator meets, end to end: the reason of a failure that only
// another user's run shows, the warnings for slips in garnovik.cfg, and help
// that touches nothing.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "core/dos_text.h"
#include "tools/fixture_builder.h"
#include "tools/run_process.h"
#include "tools/temp_dir.h"
#include "tools/test_drive.h"

namespace garnovik {
namespace {

const char kOld[] = "old listing\r\n";

struct OtherUser {
  long long uid = -1;
  long long gid = -1;
  OtherUser() {
    if (passwd* p = ::getpwnam("nobody")) {
      uid = p->pw_uid;
      gid = p->pw_gid;
    }
    if (group* g = ::getgrnam("nogroup")) gid = g->gr_gid;
  }
};

// Every file of the drive, byte for byte, with its path.
std::string snapshot(const std::string& dir) {
  std::string all;
  std::string names = listDirectory(dir);
  size_t at = 0;
  while (at < names.size()) {
    size_t end = names.find(' ', at);
    if (end == std::string::npos) end = names.size();
    std::string path = dir + "/" + names.substr(at, end - at);
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      all += path + "/\n" + snapshot(path);
    } else {
      all += path + "\n" + readFile(path) + "\n";
    }
    at = end + 1;
  }
  return all;
}

// Runs as nobody, in a drive whose files are root's: what a run of a user
// who may not read or write them says.
TEST(OperatorReasons, PermissionsAsAnotherUser) {
  GARNOVIK_POSIX_ONLY("owners and permission bits");
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
  OtherUser nobody;
  if (nobody.uid < 0) GTEST_SKIP() << "no user nobody";
  struct Case {
    const char* name;
    const char* listing;
    std::function<void(const TestDrive&)> setup;
    std::string tail;  // the console's end
    std::string err;
  } cases[] = {
      {"unreadable configuration", "LIST.TXT",
       [](const TestDrive& d) { ::chmod((d.home + "/garnovik.cfg").c_str(), 0600); },
       "\r\n\aCan't open GARNOVIK.CFG\r\n", "garnovik.cfg: Permission denied"},
      {"unreadable catalogue", "LIST.TXT",
       [](const TestDrive& d) { ::chmod(d.catalogue.c_str(), 0600); },
       "\r\n\r\nCannot locate C:\\WC\\FILES\\ALLFILES.DAT\r\n\r\n",
       "../../WC/Files/AllFiles.Dat: Permission denied"},
      {"unsearchable catalogue folder", "LIST.TXT",
       [](const TestDrive& d) { ::chmod((d.dir.path + "/WC/Files").c_str(), 0700); },
       "\r\n\r\nCannot locate C:\\WC\\FILES\\ALLFILES.DAT\r\n\r\n",
       "../../WC/Files/ALLFILES.DAT: Permission denied"},
      {"read-only listing folder", "C:\\WC\\LISTS\\ALLFILES.TXT",
       [](const TestDrive& d) { makeDirectory(d.dir.path + "/WC/LISTS"); },
       "\r\n\r\nCannot create C:\\WC\\LISTS\\ALLFILES.TXT\r\n\r\n",
       "../../WC/LISTS/ALLFILES.TXT: Permission denied"},
      {"read-only home node", "LIST.TXT", [](const TestDrive&) {},
       "\r\n\r\nCannot create LIST.TXT\r\n\r\n", "LIST.TXT: Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDrive drive(c.listing);
    ASSERT_EQ(::chmod(drive.dir.path.c_str(), 0755), 0);
    c.setup(drive);
    const std::string before = snapshot(drive.dir.path);
    ProcessOptions options;
    options.user = nobody.uid;
    options.group = nobody.gid;
    ProcessResult result = drive.run(GARNOVIK_BINARY, options);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TRUE(endsWith(result.out, c.tail)) << visible(result.out);
    EXPECT_EQ(result.err, "garnovik: " + hostPath(drive.home, c.err) + "\n");
    EXPECT_EQ(snapshot(drive.dir.path), before);
  }
}

// A slip that silently changes what callers see gets a line on standard
// error; the run and its listing are exactly those without the warning.
TEST(OperatorReasons, WarningsForSlipsInTheConfiguration) {
  struct Case {
    const char* passwords;
    const char* layout;
    const char* include;
    const char* exclude;
    const char* offline;
    std::string err;
  } cases[] = {
      {" N", "Y", "", "", "Y",
       "garnovik.cfg:2: the value ' N' starts with a blank; the switch is read from the "
       "character right after the colon, so it is taken as every file listed, no password "
       "shown\n"},
      {"q", "Y", "", "", "Y",
       "garnovik.cfg:2: the switch 'Q' is not N, O, S or Y; it is taken as every file listed, no "
       "password shown\n"},
      {"Y", "", "", "", "Y",
       "garnovik.cfg:3: the value is empty; it is taken as the short layout\n"},
      {"Y", "Y", "", "", "\tN",
       "garnovik.cfg:7: the value '\\x09N' starts with a blank; the switch is read from the "
       "character right after the colon, so it is taken as offline files listed without a "
       "mark\n"},
      {"Y", "Y", "1,X", "", "Y", "garnovik.cfg:4: 'X' is not a number; it is read as 0\n"},
      {"Y", "Y", " ", "", "Y",
       "garnovik.cfg:4: ' ' is not a number; it is read as 0\ngarnovik.cfg:4: the areas to "
       "include name none of the board's 3 areas (1 to 3), so the listing holds no file\n"},
      {"Y", "Y", "", "1,2,3", "Y",
       "garnovik.cfg:5: the areas to leave out take in all of the board's 3 areas (1 to 3), so "
       "the listing holds no file\n"},
      {"Y", "Y", "", "2 3,, 4", "Y", "garnovik.cfg:5: '2 3' is not a number; it is read as 2\n"},
      // Value 5 is not read when value 4 names areas.
      {"Y", "Y", "1", "X", "Y", ""},
      {"Y", "Y", " 1 , +2,", "", "Y", ""},
      {"N", "N", "", "", "N", ""},
      // Two slips, two lines, in the file's order.
      {" S", "Y", "ONE", "", "Y",
       "garnovik.cfg:2: the value ' S' starts with a blank; the switch is read from the "
       "character right after the colon, so it is taken as every file listed, no password "
       "shown\ngarnovik.cfg:4: 'ONE' is not a number; it is read as 0\ngarnovik.cfg:4: the areas "
       "to include name none of the board's 3 areas (1 to 3), so the listing holds no file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.passwords) + "|" + c.layout + "|" + c.include + "|" + c.exclude +
                 "|" + c.offline);
    TestDrive drive("LIST.TXT", 3, 2);
    writeFile(drive.home + "/garnovik.cfg", configFile("Board", c.passwords, c.layout, c.include,
                                                       c.exclude, "LIST.TXT", c.offline));
    ProcessResult result = drive.run(GARNOVIK_BINARY);
    EXPECT_EQ(result.exitStatus, 0) << visible(result.out);
    std::string expected;
    for (size_t at = 0; at < c.err.size();) {
      size_t end = c.err.find('\n', at);
      expected += errorLine(hostPath(drive.home, c.err.substr(at, end - at)));
      at = end + 1;
    }
    EXPECT_EQ(result.err, expected);
    EXPECT_TRUE(isListing(readFile(drive.home + "/LIST.TXT")));
  }
}

TEST(OperatorReasons, HelpAndVersionTouchNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string start;
  } cases[] = {
      {{"--help"}, "Usage: garnovik [ARGUMENT]"},
      {{"-h"}, "Usage: garnovik [ARGUMENT]"},
      {{"/?"}, "Usage: garnovik [ARGUMENT]"},
      {{"--version"}, std::string("garnovik ") + GARNOVIK_VERSION},
  };
  // The program's own text ends its lines as the system does.
  const std::string lineEnd = testingUnderWine() ? "\r\n" : "\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    TestDrive drive("LIST.TXT");
    writeFile(drive.home + "/LIST.TXT", kOld);
    const std::string before = snapshot(drive.dir.path);
    ProcessOptions options;
    options.args = c.args;
    ProcessResult result = drive.run(GARNOVIK_BINARY, options);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out.rfind(c.start + lineEnd, 0), 0u) << visible(result.out);
    EXPECT_TRUE(endsWith(result.out, lineEnd));
    for (size_t i = 0; i < result.out.size(); ++i) {
      if (result.out[i] == '\n') {
        EXPECT_EQ(i > 0 && result.out[i - 1] == '\r', lineEnd.size() == 2) << i;
      }
    }
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(snapshot(drive.dir.path), before);
  }
  // Help asked for beside another argument is just an argument: the
  // combined listing.
  TestDrive drive("LIST.TXT", 2, 1);
  ProcessOptions options;
  options.args = {"--help", "x"};
  ProcessResult result = drive.run(GARNOVIK_BINARY, options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out.find("Usage"), std::string::npos);
  EXPECT_NE(result.out.find("Processing Area   1, Area number 1"), std::string::npos);
  EXPECT_EQ(result.out.find("Processing Area   2"), std::string::npos);
}

// Control bytes from the host's files never reach standard error raw: ESC,
// BEL, CR and LF in MAKEWILD.DAT's catalogue folder give one reason line
// with each written as \xNN; the console keeps the program's text.
TEST(OperatorReasons, ControlBytesInHostTextAreEscapedOnStandardError) {
  GARNOVIK_POSIX_ONLY("such a name, and the reason's path and error text, as POSIX has them");
  TestDrive drive("LIST.TXT");
  const std::string folder = std::string("F\x1b[2J\a\r\nX\x7f\x80\\");
  writeFile(drive.home + "/makewild.dat", makewildFile(folder));
  ProcessResult result = drive.run(GARNOVIK_BINARY);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, errorLine(hostPath(drive.home, "F\\x1b[2J\\x07\\x0d\\x0aX\\x7f\x80/"
                                                      "ALLFILES.DAT: No such file or directory")));
  EXPECT_NE(result.out.find(dosText(std::string("Cannot locate ") + folder + "ALLFILES.DAT")),
            std::string::npos)
      << visible(result.out);
}

// With standard error sent where the console goes (2>&1, as cron mails
// it), a reason starts a line of its own even after a message that ends
// without one, and a host file missing in any case is named as the program
// looks for it.
TEST(OperatorReasons, AReasonStartsItsOwnLineInASharedStream) {
  GARNOVIK_POSIX_ONLY("sh");
  TestDrive drive("LIST.TXT");
  ::unlink((drive.home + "/makewild.dat").c_str());
  std::string program;
  for (const std::string& word : targetCommand(GARNOVIK_BINARY)) {
    program += (program.empty() ? "" : " ") + word;
  }
  ProcessOptions options;
  options.dir = drive.home;
  options.args = {"-c", program + " 2>&1"};
  ProcessResult result = runProcess("/bin/sh", options);
  EXPECT_TRUE(endsWith(result.out, "Run from WC Home Node.\ngarnovik: " + drive.home +
                                       "/MAKEWILD.DAT: No such file or directory\n"))
      << visible(result.out);
  // Apart, the console keeps its text as it stands.
  ProcessResult apart = drive.run(GARNOVIK_BINARY);
  EXPECT_TRUE(endsWith(apart.out, "Run from WC Home Node.")) << visible(apart.out);
  EXPECT_EQ(apart.err, errorLine(hostPath(drive.home, "MAKEWILD.DAT: No such file or directory")));
}

// Surprises that change nothing the run can see, each said in one line:
// two names of one host file that differ only in case (the one read is
// named), and a listing on another drive than the catalogue's, which lands
// under the catalogue's drive all the same.
TEST(OperatorReasons, SilentSurprisesAreNamed) {
  GARNOVIK_POSIX_ONLY("names that differ only in case");
  {
    TestDrive drive("LIST.TXT");
    writeFile(drive.home + "/FILEAREA.DAT", readFile(drive.home + "/filearea.dat"));
    ProcessResult result = drive.run(GARNOVIK_BINARY);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, errorLine(hostPath(drive.home, "filearea.dat: FILEAREA.DAT stands beside "
                                                         "it, a name that differs only in case; "
                                                         "the run read filearea.dat")));
  }
  {
    TestDrive drive("D:\\WC\\NODE\\LIST.TXT");
    ProcessResult result = drive.run(GARNOVIK_BINARY);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, errorLine(hostPath(drive.home, "garnovik.cfg:6: the listing's drive D: "
                                                         "is not the catalogue's (C:); it is "
                                                         "written under the catalogue's drive "
                                                         "all the same")));
    EXPECT_TRUE(isListing(readFile(drive.home + "/LIST.TXT")));
  }
}

// An argument that looks like an option still makes the combined listing,
// and the run says so in one line that names it.
TEST(OperatorReasons, AnOptionThatIsNoneIsNamed) {
  for (const char* argument : {"-v", "--verbose", "--Help", "-?"}) {
    SCOPED_TRACE(argument);
    TestDrive drive("LIST.TXT", 2, 1);
    ProcessOptions options;
    options.args = {argument};
    ProcessResult result = drive.run(GARNOVIK_BINARY, options);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, errorLine(std::string("'") + argument +
                                    "' is no option of garnovik: any argument makes the "
                                    "combined listing of all areas (see garnovik --help)"));
    EXPECT_EQ(result.out.find("Processing Area   2"), std::string::npos);
    EXPECT_TRUE(isListing(readFile(drive.home + "/LIST.TXT")));
  }
  // Other arguments are just what makes the combined listing.
  TestDrive drive("LIST.TXT", 2, 1);
  ProcessOptions options;
  options.args = {"all"};
  EXPECT_EQ(drive.run(GARNOVIK_BINARY, options).err, "");
}

// A crontab line's command as cron runs it: an unescaped % ends the command
// (the rest is its standard input), so a shipped line must hold none; \%
// stands for a %.
bool cronCommand(const std::string& line, int fields, std::string& command) {
  size_t at = 0;
  for (int field = 0; field < fields; ++field) {
    at = line.find_first_not_of(" \t", at);
    at = line.find_first_of(" \t", at);
    if (at == std::string::npos) return false;
  }
  at = line.find_first_not_of(" \t", at);
  command.clear();
  for (size_t i = at; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '%') {
      command.push_back('%');
      ++i;
    } else if (line[i] == '%') {
      return false;
    } else {
      command.push_back(line[i]);
    }
  }
  return true;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Each shipped cron line, run by sh as cron runs it, in a good home node and
// in one whose listing folder is missing: silent after the good run, the
// console text and the reason after the failed one.
TEST(OperatorSchedules, CronLinesMailWarningsAndReasonsOnly) {
  GARNOVIK_POSIX_ONLY("cron");
  int lines = 0;
  // A user's crontab, and the system's (a user field before the command).
  for (const char* name : {"garnovik.cron", "garnovik-nightly.cron", "garnovik.cron.d"}) {
    const bool system = std::string(name) == "garnovik.cron.d";
    std::istringstream file(
        readFile(std::string(GARNOVIK_SOURCE_DIR) + "/packaging/examples/" + name));
    std::string line;
    while (std::getline(file, line)) {
      if (line.empty() || line[0] == '#') continue;
      SCOPED_TRACE(std::string(name) + ": " + line);
      if (line.find('=') < line.find(' ')) {
        EXPECT_TRUE(system && line.rfind("MAILTO=", 0) == 0) << "a setting cron does not mail by";
        continue;
      }
      ++lines;
      std::string command;
      ASSERT_TRUE(cronCommand(line, system ? 6 : 5, command))
          << "not a cron line, or an unescaped %";
      // The command is all that follows the time (and the user) fields.
      EXPECT_EQ(command.rfind("cd /srv/dosemu/c/WC && ", 0), 0u) << command;
      if (system) {
        EXPECT_NE(line.find(" bbs cd "), std::string::npos) << "the user field";
      }
      ASSERT_NE(command.find("cd /srv/dosemu/c/WC && "), std::string::npos);
      ASSERT_NE(command.find("/usr/bin/garnovik"), std::string::npos);
      enum class Run { kGood, kWarning, kFailing };
      for (Run kind : {Run::kGood, Run::kWarning, Run::kFailing}) {
        TestDrive drive(kind == Run::kFailing ? "LISTS\\LIST.TXT" : "LIST.TXT");
        if (kind == Run::kWarning) {
          // A blank after the colon: the members-only files are listed.
          writeFile(drive.home + "/garnovik.cfg",
                    configFile("Board", " N", "Y", "", "", "LIST.TXT", "Y"));
        }
        std::string program;  // the build under test, through its emulator if any
        for (const std::string& word : targetCommand(GARNOVIK_BINARY)) {
          program += (program.empty() ? "" : " ") + word;
        }
        std::string run = replaced(replaced(command, "/srv/dosemu/c/WC", drive.home),
                                   "/usr/bin/garnovik", program);
        ProcessOptions options;
        options.args = {"-c", run};
        options.environment = {"PATH=/usr/bin:/bin", "SHELL=/bin/sh"};
        ProcessResult result = runProcess("/bin/sh", options);
        EXPECT_EQ(result.err, "");
        switch (kind) {
          case Run::kGood:
            EXPECT_EQ(result.out, "");
            EXPECT_TRUE(isListing(readFile(drive.home + "/LIST.TXT")));
            break;
          case Run::kWarning:
            EXPECT_EQ(result.out,
                      "garnovik: " + drive.home + "/garnovik.cfg:2: the value ' N' starts with a blank; the switch "
                      "is read from the character right after the colon, so it is taken as "
                      "every file listed, no password shown\n");
            EXPECT_TRUE(isListing(readFile(drive.home + "/LIST.TXT")));
            break;
          case Run::kFailing:
            EXPECT_EQ(result.out,
                      "garnovik: " + drive.home + "/LISTS/LIST.TXT: No such file or directory\n");
            break;
        }
      }
    }
  }
  EXPECT_EQ(lines, 3);
}

// The systemd service, run as systemd runs it: ExecStart in
// WorkingDirectory, its standard output where StandardOutput says (null),
// its standard error to the journal: nothing after a good run, the warning,
// the reason.
TEST(OperatorSchedules, TheServiceLogsWarningsAndReasonsOnly) {
  GARNOVIK_POSIX_ONLY("systemd");
  std::istringstream file(
      readFile(std::string(GARNOVIK_SOURCE_DIR) + "/packaging/examples/garnovik.service"));
  std::string line;
  std::string exec;
  std::string output;
  while (std::getline(file, line)) {
    if (line.rfind("ExecStart=", 0) == 0) exec = line.substr(10);
    if (line.rfind("StandardOutput=", 0) == 0) output = line.substr(15);
  }
  ASSERT_EQ(exec, "/usr/bin/garnovik");
  ASSERT_EQ(output, "null");
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    TestDrive drive(kind == 2 ? "LISTS\\LIST.TXT" : "LIST.TXT");
    if (kind == 1) {
      writeFile(drive.home + "/garnovik.cfg",
                configFile("Board", "Y", "Y", "", "", "LIST.TXT", "X"));
    }
    ProcessOptions options;
    options.closeStdout = true;  // StandardOutput=null: nobody reads the console
    ProcessResult result = drive.run(GARNOVIK_BINARY, options);
    const std::string expected[] = {
        "",
        "garnovik: " + drive.home + "/garnovik.cfg:7: the switch 'X' is not N or Y; it is taken "
        "as offline files listed without a mark\n",
        "garnovik: " + drive.home + "/LISTS/LIST.TXT: No such file or directory\n"};
    EXPECT_EQ(result.err, expected[kind]);
    EXPECT_EQ(result.exitStatus, kind == 2 ? 1 : 0);
  }
}

}  // namespace
}  // namespace garnovik

namespace garnovik {
namespace {

// The README's commands, run as an operator would type them, in temporary
// folders in place of the board's.
const std::string kReadme = readFile(std::string(GARNOVIK_SOURCE_DIR) + "/README.md");

// The README line that begins with start (after any indentation), or "".
std::string readmeLine(const std::string& start) {
  std::istringstream in(kReadme);
  for (std::string line; std::getline(in, line);) {
    const size_t text = line.find_first_not_of(' ');
    if (text != std::string::npos && line.compare(text, start.size(), start) == 0) {
      return line.substr(text);
    }
  }
  return std::string();
}

// The README's shell block whose first line begins with start: its lines up
// to the fence.
std::string readmeBlock(const std::string& start) {
  const size_t at = kReadme.find("```sh\n" + start);
  if (at == std::string::npos) return std::string();
  const size_t from = at + 6;
  return kReadme.substr(from, kReadme.find("```", from) - from);
}

std::string everywhere(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The program under test as a shell word list, through its emulator if any.
std::string programWords() {
  std::string program;
  for (const std::string& word : targetCommand(GARNOVIK_BINARY)) {
    program += (program.empty() ? "" : " ") + word;
  }
  return program;
}

ProcessResult shell(const std::string& script, const std::string& dir = std::string()) {
  ProcessOptions options;
  options.args = {"-c", script};
  options.dir = dir;
  options.environment = {"PATH=/usr/bin:/bin", "SHELL=/bin/sh", "LC_ALL=C"};
  return runProcess("/bin/sh", options);
}

// The drive-shaped sample, tried as the README's steps say: copied, the
// listing's folder made, run in its home node; the listing lands where the
// README says.
TEST(ReadmeSteps, TheDriveSampleFitsTheEmulatorSteps) {
  GARNOVIK_POSIX_ONLY("sh");
  const std::string block = readmeBlock("cp -r examples/drive /tmp/c\n");
  ASSERT_NE(block.find("cd /tmp/c/WC && garnovik\n"), std::string::npos) << block;
  ASSERT_NE(kReadme.find("The listing is then `/tmp/c/WC/LISTS/ALLFILES.TXT`."), std::string::npos);
  TempDir dir;
  std::string script = everywhere(block, "/tmp/c", dir.path + "/c");
  script = everywhere(script, "examples/drive", std::string(GARNOVIK_SOURCE_DIR) + "/examples/drive");
  script = everywhere(script, "&& garnovik", "&& " + programWords());
  ProcessResult result = shell(script);
  EXPECT_EQ(result.exitStatus, 0) << visible(result.out) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(endsWith(result.out, "Listing is: C:\\WC\\LISTS\\ALLFILES.TXT")) << visible(result.out);
  const std::string listing = readFile(dir.path + "/c/WC/LISTS/ALLFILES.TXT");
  EXPECT_NE(listing.find("\r\nLORD407.ZIP  655K Legend of the Red Dragon"), std::string::npos)
      << visible(listing);
}

// MAKEWILD.DAT's catalogue folder, read and written with the README's
// commands: the run then finds the catalogue in the folder written.
TEST(ReadmeSteps, MakewildRecipesReadAndSetTheCatalogueFolder) {
  GARNOVIK_POSIX_ONLY("sh, dd, od");
  const std::string show = readmeLine("cd /srv/dosemu/c/WC && f=$(ls | grep -ix makewild.dat) && dd if=");
  const std::string set = readmeBlock("cd /srv/dosemu/c/WC && f=$(ls | grep -ix makewild.dat) && cp");
  ASSERT_FALSE(show.empty());
  ASSERT_NE(set.find("dir='C:\\WC\\FILES\\'\n"), std::string::npos) << set;
  TempDir dir;
  const std::string node = dir.path + "/c/WC";
  const std::string sample = std::string(GARNOVIK_SOURCE_DIR) + "/examples/drive/WC";
  makeDirectory(dir.path + "/c");
  makeDirectory(node);
  makeDirectory(node + "/CATALOG");
  makeDirectory(node + "/LISTS");
  for (const char* file : {"filearea.dat", "makewild.dat", "garnovik.cfg"}) {
    writeFile(node + "/" + file, readFile(sample + "/" + file));
  }
  writeFile(node + "/CATALOG/ALLFILES.DAT", readFile(sample + "/FILES/ALLFILES.DAT"));

  ProcessResult before = shell(everywhere(show, "/srv/dosemu/c/WC", node));
  EXPECT_EQ(before.out, "C:\\WC\\FILES\\\n");
  ProcessResult written = shell(everywhere(everywhere(set, "/srv/dosemu/c/WC", node),
                                           "C:\\WC\\FILES\\", "C:\\WC\\CATALOG\\"));
  EXPECT_EQ(written.exitStatus, 0) << written.err;
  EXPECT_EQ(written.err, "");
  EXPECT_EQ(readFile(node + "/makewild.dat.old"), readFile(sample + "/makewild.dat"));
  ProcessResult after = shell(everywhere(show, "/srv/dosemu/c/WC", node));
  EXPECT_EQ(after.out, "C:\\WC\\CATALOG\\\n");
  // Only the length byte and the folder changed; the file keeps its length.
  const std::string changed = readFile(node + "/makewild.dat");
  const std::string old = readFile(sample + "/makewild.dat");
  ASSERT_EQ(changed.size(), old.size());
  EXPECT_EQ(changed.substr(0, 95), old.substr(0, 95));
  EXPECT_EQ(changed.substr(95, 15), "\x0e" "C:\\WC\\CATALOG\\");
  EXPECT_EQ(changed.substr(110), old.substr(110));

  ProcessOptions options;
  options.dir = node;
  ProcessResult run = runGarnovik(GARNOVIK_BINARY, options);
  EXPECT_EQ(run.exitStatus, 0) << visible(run.out) << run.err;
  EXPECT_NE(run.out.find("Reading C:\\WC\\CATALOG\\ALLFILES.DAT"), std::string::npos)
      << visible(run.out);
}

// The README's schedule for a web page: after a good run, a UTF-8 copy of
// the listing, CP437 letters turned into UTF-8, each line still CR LF.
TEST(ReadmeSteps, TheWebCopyIsUtf8) {
  GARNOVIK_POSIX_ONLY("sh, iconv");
  if (::access("/usr/bin/iconv", X_OK) != 0) GTEST_SKIP() << "iconv is missing";
  const std::string line = readmeLine("17 3 * * * cd /srv/dosemu/c/WC && /usr/bin/garnovik 2>&1 "
                                      ">/dev/null && iconv");
  std::string command;
  ASSERT_TRUE(cronCommand(line, 5, command)) << line;
  TempDir dir;
  const std::string node = dir.path + "/WC";
  const std::string web = dir.path + "/www";
  makeDirectory(node);
  makeDirectory(node + "/LISTS");
  makeDirectory(web);
  HomeNode board;
  board.config = configFile("Board", "Y", "Y", "", "", "LISTS\\ALLFILES.TXT", "Y");
  board.areas = {"Caf\x82 Corner"};  // CP437 0x82 is e with an acute accent
  FixtureFile file;
  file.name = "MENU.TXT";
  file.description = "Cr\x88me br\x96l\x82\x65";  // e circumflex, u circumflex, e acute
  board.files = {file};
  writeHomeNode(node, board);
  std::string script = everywhere(command, "/srv/dosemu/c/WC", node);
  script = everywhere(script, "/var/www/bbs", web);
  script = everywhere(script, "/usr/bin/garnovik", programWords());
  ProcessResult result = shell(script);
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_EQ(result.out + result.err, "");  // a good run mails nothing
  std::string expected = readFile(node + "/LISTS/ALLFILES.TXT");
  expected = everywhere(expected, "\x82", "\xc3\xa9");
  expected = everywhere(expected, "\x88", "\xc3\xaa");
  expected = everywhere(expected, "\x96", "\xc3\xbb");
  EXPECT_NE(expected.find("Area 1: Caf\xc3\xa9 Corner\r\n"), std::string::npos) << visible(expected);
  EXPECT_EQ(readFile(web + "/files.txt"), expected);
  EXPECT_FALSE(fileExists(web + "/files.new"));
}

}  // namespace
}  // namespace garnovik
