// Test support: runs a program in a directory and captures what it prints.
#ifndef GARNOVIK_TOOLS_RUN_PROCESS_H_
#define GARNOVIK_TOOLS_RUN_PROCESS_H_

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace garnovik {

struct ProcessOptions {
  std::string dir;                   // working directory
  int dirDescriptor = -1;            // or this open folder's, when not -1
  std::vector<std::string> args;     // after the program name
  long long fileSizeLimit = -1;      // RLIMIT_FSIZE in bytes (SIGXFSZ left as it is)
  long long addressSpaceLimit = -1;  // RLIMIT_AS in bytes
  bool smallStdoutPipe = false;      // a one-page pipe, so the child blocks on a full console
  bool closeStdout = false;          // nobody reads the console: writes to it meet a broken pipe
  bool closeStandardDescriptors = false;  // the child starts with 0, 1 and 2 closed
  std::vector<std::string> environment;   // "NAME=value" added to the child's
  bool ignoreHangup = false;              // the child starts with SIGHUP ignored, as under nohup
  int umask = -1;                         // the child's umask, when not -1
  int timeoutSeconds = 0;                 // when not 0: killed (SIGKILL) once that has passed
  long long user = -1;                    // when not -1: the child runs as this uid (a copy of
                                          // the program that any user may reach) ...
  long long group = -1;                   // ... and gid, with no supplementary groups
  bool programAsGiven = false;            // run as another user, the program itself (a
                                          // set-user-id copy keeps its bits)
  // Called once the child runs, before its output is read.
  std::function<void(pid_t)> whileRunning;
};

struct ProcessResult {
  int exitStatus = -1;  // the exit code, or -1 when ended by a signal
  int signal = 0;       // the signal that ended it
  std::string out;
  std::string err;
};

ProcessResult runProcess(const std::string& program, const ProcessOptions& options);

// Runs a program of the build under test (garnovik, make_homenode,
// make_bench_node): as it is, or, when GARNOVIK_TEST_EMULATOR names one (a
// cross build tested under qemu-user: "qemu-arm LOADER --library-path DIR"),
// through it, the child's LD_PRELOAD handed to the guest with qemu's -E.
ProcessResult runTargetProgram(const std::string& program, const ProcessOptions& options);

// A copy of program that any user may run (made once a program, removed
// when the tests end).
std::string runnableByAnyone(const std::string& program);

// A cross build is being tested under an emulator.
bool underEmulator();

// The words that start a program of the build under test, for a caller that
// starts it itself (on a terminal, from a shell): the emulator's, if any,
// then the program. No LD_PRELOAD is handed through.
std::vector<std::string> targetCommand(const std::string& program);

// Runs the garnovik under test: nativeBinary, or, when the environment names a
// Windows build in GARNOVIK_TEST_WINE_EXE, that build under wine
// (GARNOVIK_TEST_WINE, /usr/lib/wine/wine64 by default).
ProcessResult runGarnovik(const std::string& nativeBinary, const ProcessOptions& options);

// The Windows build under wine is being tested: cases that only POSIX can
// hold (symbolic links, permission bits, resource limits, signals, names that
// differ only in case) are skipped.
bool testingUnderWine();

// The first statement of such a case (in a GoogleTest test body).
// Whether the program under test takes Linux's own calls: a nameless
// temporary listing (O_TMPFILE), folders held by path descriptors (O_PATH).
// Not in a build with GARNOVIK_PORTABLE_POSIX, nor under wine.
#if defined(GARNOVIK_PORTABLE_POSIX_BUILD) && GARNOVIK_PORTABLE_POSIX_BUILD
inline bool takesLinuxCalls() { return false; }
#else
inline bool takesLinuxCalls() { return !::garnovik::testingUnderWine(); }
#endif
#define GARNOVIK_LINUX_CALLS_ONLY(why) \
  if (!::garnovik::takesLinuxCalls()) GTEST_SKIP() << "Linux's own calls only: " << why

#define GARNOVIK_NATIVE_ONLY(why) \
  if (::garnovik::underEmulator()) GTEST_SKIP() << "not under qemu-user: " << why

#define GARNOVIK_POSIX_ONLY(why) \
  if (::garnovik::testingUnderWine()) GTEST_SKIP() << "POSIX only: " << why

// A line the garnovik under test writes on standard error: "garnovik: "
// and the text, ended as its system ends lines (CR LF under wine).
std::string errorLine(const std::string& text);

// A reason's text as the garnovik under test names a host path: text
// begins with a path relative to the run's folder, which the program names
// from that folder's absolute name (folder, as the tests' folders are
// real paths; a leading "../" climbs from it); under wine as wine names it
// (drive Z:, backslashes).
std::string hostPath(const std::string& folder, const std::string& text);

// Whether text ends with tail (a console ending with a message).
bool endsWith(const std::string& text, const std::string& tail);

// The bytes as a readable string, control characters escaped, for failure messages.
std::string visible(const std::string& bytes);

}  // namespace garnovik

#endif  // GARNOVIK_TOOLS_RUN_PROCESS_H_
