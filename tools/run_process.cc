/*
 * Starts programs as child processes, gathers their standard output and error, and reports how
 * they ended. The calls narrow down to runProcess: runGarnovik puts wine in front or passes on to
 * runTargetProgram, which puts an emulator in front when one is set. Environment variables make
 * both choices and are read again on each call. State that outlives a call is the folder of
 * program copies and the map of what it holds. The last functions build expected messages and
 * compare or show text, following the same wine setting.
 */
#include "tools/run_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>

namespace garnovik {
namespace {

// A copy of program that any user may run, made once a program: the build
// tree may stand in a folder that only its owner can enter (a fresh clone in
// a private temporary folder), and a child that runs as another user must
// still reach it. The copies go when the tests end.
std::string folderForCopies;

void removeCopies() {
  if (folderForCopies.empty()) return;
  if (DIR* d = ::opendir(folderForCopies.c_str())) {
    while (dirent* e = ::readdir(d)) {
      if (e->d_name[0] != '.') ::unlink((folderForCopies + "/" + e->d_name).c_str());
    }
    ::closedir(d);
  }
  ::rmdir(folderForCopies.c_str());
}

}  // namespace

std::string runnableByAnyone(const std::string& program) {
  static std::map<std::string, std::string> copies;
  auto found = copies.find(program);
  if (found != copies.end()) return found->second;
  if (folderForCopies.empty()) {
    char folder[] = "/tmp/garnovik-programs-XXXXXX";
    // mkdtemp makes a folder that only its owner can enter, so the mode is widened for other users
    // to reach the copies.
    if (::mkdtemp(folder) == nullptr || ::chmod(folder, 0755) != 0) {
      throw std::runtime_error("cannot make a folder for the programs' copies");
    }
    folderForCopies = folder;
    // Registered only where the folder is made, so the removal is set up once however many
    // programs are copied.
    std::atexit(removeCopies);
  }
  // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole name is kept.
  const std::string copy = folderForCopies + "/" + program.substr(program.find_last_of('/') + 1);
  std::ifstream in(program, std::ios::binary);
  std::ofstream out(copy, std::ios::binary);
  out << in.rdbuf();
  // Closed before the check, so that a write failing only at the flush is noticed, and before any
  // run, since Linux refuses to execute a file still open for writing.
  out.close();
  if (!in || !out || ::chmod(copy.c_str(), 0755) != 0) {
    throw std::runtime_error("cannot copy " + program);
  }
  copies[program] = copy;
  return copy;
}

namespace {

long long nowMilliseconds() {
  timespec t;
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000ll + t.tv_nsec / 1000000;
}

}  // namespace

ProcessResult runProcess(const std::string& given, const ProcessOptions& options) {
  const std::string program =
      options.user >= 0 && !options.programAsGiven ? runnableByAnyone(given) : given;
  int outPipe[2];
  int errPipe[2];
  // Close-on-exec keeps the pipe ends out of the program started; the copies dup2 puts on 1 and 2
  // do not inherit the flag.
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  if (options.smallStdoutPipe) ::fcntl(outPipe[1], F_SETPIPE_SZ, 4096);
  std::vector<std::string> argStrings;
  argStrings.push_back(program);
  argStrings.insert(argStrings.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  // The pointers lead into argStrings, so it must be complete by now: a later push_back could move
  // the strings.
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  // The child leaves by _exit, never by exit, which would run removeCopies and delete copies the
  // parent still uses. Its codes tell the failed step: 126 the folder, 125 the user, 127 the exec.
  if (pid == 0) {
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    int devnull = ::open("/dev/null", O_RDONLY);
    if (devnull >= 0) ::dup2(devnull, STDIN_FILENO);
    if (options.closeStandardDescriptors) {
      for (int fd = 0; fd <= 2; ++fd) ::close(fd);
    }
    for (const std::string& setting : options.environment) {
      // Split at the first '=', so "A=b=c" sets A to "b=c".
      size_t eq = setting.find('=');
      ::setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
    }
    if (options.ignoreHangup) ::signal(SIGHUP, SIG_IGN);
    if (options.umask >= 0) ::umask(static_cast<mode_t>(options.umask));
    // Into the folder first, then the user: a run may start in a folder its
    // user could not have entered.
    if (!options.dir.empty() && ::chdir(options.dir.c_str()) != 0) ::_exit(126);
    if (options.dirDescriptor >= 0 && ::fchdir(options.dirDescriptor) != 0) ::_exit(126);
    if (options.user >= 0) {
      // The user changes last, because giving up root also gives up the right to change groups.
      if (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(options.group)) != 0 ||
          ::setuid(static_cast<uid_t>(options.user)) != 0) {
        ::_exit(125);
      }
    }
    if (options.fileSizeLimit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                   static_cast<rlim_t>(options.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.addressSpaceLimit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.addressSpaceLimit),
                   static_cast<rlim_t>(options.addressSpaceLimit)};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  // Counts the pipes still to be read. The parent's write ends had to be closed first: read
  // reports the end only when no writer is left.
  int open = 2;
  if (options.closeStdout) {
    ::close(outPipe[0]);
    // poll passes over a negative descriptor and sets its revents to 0, so the slot can stay in
    // the array.
    outPipe[0] = -1;
    --open;
  }
  // Runs before the deadline is set, so its time does not count towards the timeout. Nothing is
  // drained meanwhile, so a child that fills a pipe blocks until this returns.
  if (options.whileRunning) options.whileRunning(pid);

  ProcessResult result;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  const long long deadline =
      options.timeoutSeconds > 0 ? nowMilliseconds() + options.timeoutSeconds * 1000ll : 0;
  bool killed = false;
  while (open > 0) {
    int wait = -1;
    if (deadline != 0 && !killed) {
      long long left = deadline - nowMilliseconds();
      if (left <= 0) {
        ::kill(pid, SIGKILL);
        // From here poll waits without limit, and the loop goes on to collect what the pipes still
        // hold until both end.
        killed = true;
      } else {
        wait = static_cast<int>(left);
      }
    }
    if (::poll(fds, 2, wait) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // Not only POLLIN counts: a hangup without data must also reach read, whose 0 closes the
      // slot.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  // Collects the child so that no zombie stays, trying again when a signal interrupts the wait.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

namespace {

// The emulator's words, from GARNOVIK_TEST_EMULATOR: none when there is none.
std::vector<std::string> emulatorWords() {
  std::vector<std::string> words;
  const char* setting = std::getenv("GARNOVIK_TEST_EMULATOR");
  const std::string emulator = setting != nullptr ? setting : "";
  for (size_t at = 0; at < emulator.size();) {
    size_t end = emulator.find(' ', at);
    if (end == std::string::npos) end = emulator.size();
    // Runs of spaces give no empty words: "a  b" yields "a" and "b".
    if (end > at) words.push_back(emulator.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

}  // namespace

bool underEmulator() { return !emulatorWords().empty(); }

std::vector<std::string> targetCommand(const std::string& program) {
  std::vector<std::string> words = emulatorWords();
  words.push_back(program);
  return words;
}

ProcessResult runTargetProgram(const std::string& program, const ProcessOptions& options) {
  if (!underEmulator()) return runProcess(program, options);
  const std::vector<std::string> words = emulatorWords();
  ProcessOptions emulated = options;
  emulated.environment.clear();
  std::vector<std::string> qemuOptions;
  for (const std::string& setting : options.environment) {
    // qemu itself must not load the guest's library.
    if (setting.rfind("LD_PRELOAD=", 0) == 0) {
      qemuOptions.push_back("-E");
      qemuOptions.push_back(setting);
    } else {
      emulated.environment.push_back(setting);
    }
  }
  // Replaces the arguments copied from options; they come back last. With words "qemu-arm LOADER"
  // and a preload setting P, the order is qemu-arm, -E, P, LOADER, program, then its own
  // arguments.
  emulated.args = qemuOptions;
  emulated.args.insert(emulated.args.end(), words.begin() + 1, words.end());
  // The guest program, too, as another user reaches it.
  emulated.args.push_back(options.user >= 0 ? runnableByAnyone(program) : program);
  emulated.args.insert(emulated.args.end(), options.args.begin(), options.args.end());
  return runProcess(words.front(), emulated);
}

bool testingUnderWine() {
  const char* exe = std::getenv("GARNOVIK_TEST_WINE_EXE");
  return exe != nullptr && *exe != '\0';
}

ProcessResult runGarnovik(const std::string& nativeBinary, const ProcessOptions& options) {
  if (!testingUnderWine()) return runTargetProgram(nativeBinary, options);
  const char* wine = std::getenv("GARNOVIK_TEST_WINE");
  ProcessOptions underWine = options;
  // Wine takes the Windows program as its first argument, ahead of the caller's. testingUnderWine
  // has already ruled out a null value here.
  underWine.args.insert(underWine.args.begin(), std::getenv("GARNOVIK_TEST_WINE_EXE"));
  return runProcess(wine != nullptr && *wine != '\0' ? wine : "/usr/lib/wine/wine64", underWine);
}

std::string errorLine(const std::string& text) {
  return "garnovik: " + text + (testingUnderWine() ? "\r\n" : "\n");
}

std::string hostPath(const std::string& folder, const std::string& text) {
  std::string from = folder;
  size_t at = 0;
  // Each "../" drops one folder: "/tmp/a/b" with "../x: gone" gives "/tmp/a/x: gone". The folder
  // needs a slash for each climb, as erase throws when rfind finds none.
  for (; text.compare(at, 3, "../") == 0; at += 3) from.erase(from.rfind('/'));
  std::string shown = from + "/" + text.substr(at);
  if (testingUnderWine()) {
    // Wine's drive Z: is the file system's root; its paths take backslashes.
    const size_t end = shown.find(": ");
    // Only the path before ": " changes, so slashes in the reason stay; without ": " the whole
    // text is converted.
    for (size_t i = 0; i < shown.size() && i < end; ++i) {
      if (shown[i] == '/') shown[i] = '\\';
    }
    shown = "Z:" + shown;
  }
  return shown;
}

bool endsWith(const std::string& text, const std::string& tail) {
  // The size test comes first because the unsigned subtraction would wrap for a longer tail.
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string visible(const std::string& bytes) {
  std::string out;
  // Taken as unsigned, so byte 0xe9 prints as \xe9 and not as a sign-extended ffffffe9.
  for (unsigned char c : bytes) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      // The escape is followed by a real line break, so the output keeps its lines.
      out += "\\n\n";
    } else if (c < 32 || c >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace garnovik
