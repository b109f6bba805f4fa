// End-to-end runs of the real garnovik binary in a home node built by the
// fixture builder: exact console bytes, exit status and listing bytes.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/banner.h"
#include "core/dos_text.h"
#include "tools/fixture_builder.h"
#include "tools/run_process.h"
#include "tools/temp_dir.h"
#include "tools/test_drive.h"

namespace garnovik {
namespace {

const char kOldListing[] = "old listing\r\n";

std::string goodConfig() { return configFile("Board", "Y", "Y", "", "", "LIST.TXT", "Y"); }

// A complete home node whose catalogue sits in FILES below it.
void goodNode(const std::string& d) {
  HomeNode node;
  node.config = goodConfig();
  node.areas = {"Uploads"};
  // The trailing backslash matters: ALLFILES.DAT is appended to this text as it stands.
  node.catalogueDirectory = "FILES\\";
  node.catalogueFilePath = "";
  FixtureFile f;
  f.name = "A.ZIP";
  node.files = {f};
  writeHomeNode(d, node);
  makeDirectory(d + "/FILES");
  writeFile(d + "/FILES/ALLFILES.DAT", catalogueFile(node.files));
}

// The banner is printed only once the inputs have been read and the listing's place worked out, so
// of the failures below just those about creating the listing have it before their message.
std::string afterBanner(const std::string& text) { return dosText(bannerText()) + text; }

// One broken home node and what a run in it must print. The console text is compared whole; err
// leaves out the "garnovik: " in front and the line end, which the loop adds.
struct FailureCase {
  const char* name;
  std::function<void(const std::string& dir)> setup;
  std::string console;
  std::string err;  // the reason on standard error
};

ProcessResult runIn(const std::string& dir, std::vector<std::string> args = {}) {
  ProcessOptions options;
  options.dir = dir;
  options.args = std::move(args);
  return runGarnovik(GARNOVIK_BINARY, options);
}

TEST(EndToEnd, EmptyDirectory) {
  TempDir dir;
  ProcessResult result = runIn(dir.path);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "\r\n\aCan't open GARNOVIK.CFG\r\n");
  if (testingUnderWine()) {
    // The system's own text.
    EXPECT_EQ(result.err.rfind("garnovik: " + hostPath(dir.path, "garnovik.cfg: "), 0), 0u)
        << result.err;
    EXPECT_TRUE(endsWith(result.err, "\r\n"));
  } else {
    EXPECT_EQ(result.err, errorLine(hostPath(dir.path, "garnovik.cfg: No such file or directory")));
  }
}

// On a terminal the screen is cleared first; the program's text follows as it
// is (the terminal is raw, so it adds no line ends of its own).
// Runs the garnovik under test in dir on a pseudo-terminal (raw, so that
// its bytes arrive as written); what the terminal got, and the exit status.
std::string onATerminal(const std::string& dir, int& exitStatus) {
  const std::vector<std::string> command = targetCommand(GARNOVIK_BINARY);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return "forkpty failed";
  if (pid == 0) {
    termios raw;
    ::tcgetattr(STDOUT_FILENO, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(STDOUT_FILENO, TCSANOW, &raw);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  std::string out;
  char buffer[256];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<size_t>(n));
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);
  exitStatus = WEXITSTATUS(status);
  return out;
}

TEST(EndToEnd, ClearsTheScreenOfATerminal) {
  GARNOVIK_POSIX_ONLY("terminals");
  TempDir dir;
  int status = -1;
  const std::string out = onATerminal(dir.path, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out,
            "\x1b[H\x1b[2J\r\n\aCan't open GARNOVIK.CFG\r\n"
            "garnovik: " + dir.path + "/garnovik.cfg: No such file or directory\n")
      << visible(out);
}

// On a terminal, a control byte in a text from the host's files (here an
// area name with ESC and BEL) is shown as \xNN, so that it cannot act on the
// screen; the program's own screen clearing, bell and line breaks stay, and
// the listing keeps the name's bytes. Through a pipe the console keeps them.
TEST(EndToEnd, ATerminalSeesControlBytesOfHostTextEscaped) {
  GARNOVIK_POSIX_ONLY("terminals");
  HomeNode node;
  node.config = configFile("Board", "Y", "Y", "", "", "LIST.TXT", "Y");
  node.areas = {"A\x1b[2J\aB"};
  node.files.resize(1);
  node.files[0].name = "ONE.ZIP";
  TestDrive drive(node);
  int status = -1;
  const std::string out = onATerminal(drive.home, status);
  EXPECT_EQ(status, 0) << visible(out);
  EXPECT_EQ(out.rfind("\x1b[H\x1b[2J", 0), 0u) << visible(out);
  EXPECT_NE(out.find("Processing Area   1, A\\x1b[2J\\x07B"), std::string::npos) << visible(out);
  EXPECT_EQ(out.find('\a'), std::string::npos) << visible(out);
  EXPECT_NE(readFile(drive.home + "/LIST.TXT").find("A\x1b[2J\aB"), std::string::npos);
  ProcessResult piped = drive.run(GARNOVIK_BINARY);
  EXPECT_NE(piped.out.find("Processing Area   1, A\x1b[2J\aB"), std::string::npos)
      << visible(piped.out);
}

// Each failure: its console text exactly as it always was, and one line on
// standard error naming the host path tried (or the configuration's line)
// and why.
TEST(EndToEnd, FailuresPrintTheirMessageAndLeaveTheListingAlone) {
  const std::string incorrect = "\r\n\aIncorrect GARNOVIK.CFG file.  Please recheck it.";
  const std::string damaged = "\r\n\r\nCannot read FILES\\ALLFILES.DAT: damaged header\r\n\r\n";
  auto withConfig = [](std::string config) {
    return [config](const std::string& d) {
      goodNode(d);
      writeFile(d + "/garnovik.cfg", config);
    };
  };
  FailureCase cases[] = {
      {"no configuration", [](const std::string&) {}, "\r\n\aCan't open GARNOVIK.CFG\r\n",
       "garnovik.cfg: No such file or directory"},
      {"a folder named garnovik.cfg", [](const std::string& d) { makeDirectory(d + "/garnovik.cfg"); },
       "\r\n\aCan't open GARNOVIK.CFG\r\n", "garnovik.cfg: Is a directory"},
      {"six values", withConfig("a:1\nb:2\nc:3\nd:4\ne:5\nf:6\n"), incorrect,
       "garnovik.cfg:7: the line is missing; the file ends after 6 of the seven values"},
      {"eight values", withConfig(goodConfig() + "Extra:8\n"), incorrect,
       "garnovik.cfg:8: an eighth value; the file must hold exactly seven lines (an empty line "
       "ends it, and nothing after that is read)"},
      {"a line longer than one read",
       withConfig("Title:" + std::string(300, 'T') + "\nb:Y\nc:Y\nd:\ne:\nf:LIST.TXT\ng:Y\n"),
       incorrect,
       "garnovik.cfg:1: the line is longer than 248 characters, so it is read as two values"},
      {"last line without line feed",
       [](const std::string& d) {
         goodNode(d);
         std::string cfg = goodConfig();
         cfg.pop_back();
         writeFile(d + "/garnovik.cfg", cfg);
       },
       incorrect,
       "garnovik.cfg:7: the last line does not end in a line feed, so it is not read; 6 of the "
       "seven values were read"},
      {"lines that end in a carriage return alone",
       withConfig("a:1\rb:Y\rc:Y\rd:\re:\rf:LIST.TXT\rg:Y\r"), incorrect,
       "garnovik.cfg:1: the lines end in a carriage return alone; each must end in a line feed"},
      {"empty line before the seventh",
       [](const std::string& d) {
         writeFile(d + "/GARNOVIK.CFG", "a:1\nb:2\n\nc:3\nd:4\ne:5\nf:6\ng:7\n");
       },
       incorrect,
       "GARNOVIK.CFG:3: the line is empty; reading stops there, after 2 of the seven values"},
      {"empty sixth line", withConfig("a:T\nb:Y\nc:Y\nd:\ne:\n\ng:Y\n"), incorrect,
       "garnovik.cfg:6: the line is empty; reading stops there, after 5 of the seven values"},
      {"no FILEAREA.DAT",
       [](const std::string& d) {
         goodNode(d);
         ::unlink((d + "/filearea.dat").c_str());
       },
       "\a\r\n\r\nCannot open FILEAREA.DAT.\r\nRun from WC Home Node.",
       "FILEAREA.DAT: No such file or directory"},
      {"no MAKEWILD.DAT",
       [](const std::string& d) {
         goodNode(d);
         ::unlink((d + "/makewild.dat").c_str());
       },
       "\a\r\n\r\nCannot open MAKEWILD.DAT.\r\nRun from WC Home Node.",
       "MAKEWILD.DAT: No such file or directory"},
      {"no catalogue",
       [](const std::string& d) {
         goodNode(d);
         ::unlink((d + "/FILES/ALLFILES.DAT").c_str());
       },
       "\r\n\r\nCannot locate FILES\\ALLFILES.DAT\r\n\r\n",
       "FILES/ALLFILES.DAT: No such file or directory"},
      {"no catalogue folder",
       [](const std::string& d) {
         goodNode(d);
         writeFile(d + "/makewild.dat", makewildFile("..\\DRIVE\\FILES\\"));
       },
       "\r\n\r\nCannot locate ..\\DRIVE\\FILES\\ALLFILES.DAT\r\n\r\n",
       "../DRIVE/FILES/ALLFILES.DAT: No such file or directory"},
      {"directory text without backslash: the name is glued on",
       [](const std::string& d) {
         goodNode(d);
         writeFile(d + "/makewild.dat", makewildFile("FILES"));
       },
       "\r\n\r\nCannot locate FILESALLFILES.DAT\r\n\r\n",
       "FILESALLFILES.DAT: No such file or directory"},
      {"catalogue header cut short",
       [](const std::string& d) {
         goodNode(d);
         writeFile(d + "/FILES/ALLFILES.DAT", catalogueHeader(160, 13));
       },
       damaged, "FILES/ALLFILES.DAT: damaged header: it gives no slot length that holds a record"},
      {"slot length too small for the fields",
       [](const std::string& d) {
         goodNode(d);
         writeFile(d + "/FILES/ALLFILES.DAT", catalogueHeader(100, 400));
       },
       damaged, "FILES/ALLFILES.DAT: damaged header: it gives no slot length that holds a record"},
      {"listing directory missing",
       withConfig(configFile("Board", "Y", "Y", "", "", "NOWHERE\\LIST.TXT", "Y")),
       afterBanner("\r\n\r\nCannot create NOWHERE\\LIST.TXT\r\n\r\n"),
       "NOWHERE/LIST.TXT: No such file or directory"},
      {"a directory in the listing's place",
       [](const std::string& d) {
         goodNode(d);
         makeDirectory(d + "/out.txt");
         writeFile(d + "/garnovik.cfg", configFile("Board", "Y", "Y", "", "", "OUT.TXT", "Y"));
       },
       afterBanner("\r\n\r\nCannot create OUT.TXT\r\n\r\n"), "out.txt: Is a directory"},
      {"listing path ending in a separator",
       withConfig(configFile("Board", "Y", "Y", "", "", "FILES\\", "Y")),
       afterBanner("\r\n\r\nCannot create FILES\\\r\n\r\n"),
       "FILES: the path names a folder, not a file"},
      {"empty listing path", withConfig(configFile("Board", "Y", "Y", "", "", "", "Y")),
       afterBanner("\r\n\r\nCannot create \r\n\r\n"), "garnovik.cfg:6: the listing path is empty"},
  };
  for (const FailureCase& c : cases) {
    TempDir dir;
    c.setup(dir.path);
    writeFile(dir.path + "/LIST.TXT", kOldListing);
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"x"}}) {
      ProcessResult result = runIn(dir.path, args);
      EXPECT_EQ(result.exitStatus, 1) << c.name;
      EXPECT_EQ(result.out, c.console) << c.name << "\n" << visible(result.out);
      if (testingUnderWine()) {
        // The system's own texts differ there; the line's form does not.
        // Names there are found in any case, and named as looked for.
        const std::string path =
            "garnovik: " + hostPath(dir.path, c.err.substr(0, c.err.find(": ") + 2));
        EXPECT_TRUE(equalsIgnoringAsciiCase(result.err.substr(0, path.size()), path))
            << c.name << ": " << result.err;
        EXPECT_TRUE(endsWith(result.err, "\r\n")) << c.name << ": " << visible(result.err);
      } else {
        EXPECT_EQ(result.err, "garnovik: " + hostPath(dir.path, c.err) + "\n") << c.name;
      }
      EXPECT_EQ(readFile(dir.path + "/LIST.TXT"), kOldListing) << c.name;
    }
  }
}

}  // namespace
}  // namespace garnovik
