// Test support: runs a program in a directory and captures what it prints.
#ifndef GARNOVIK_TOOLS_RUN_PROCESS_H_
#define GARNOVIK_TOOLS_RUN_PROCESS_H_

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace garnovik {

struct ProcessOptions {
  std::string dir;                 // working directory
  std::vector<std::string> args;   // after the program name
  long long fileSizeLimit = -1;    // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored
  long long addressSpaceLimit = -1;  // RLIMIT_AS in bytes
  bool smallStdoutPipe = false;    // a one-page pipe, so the child blocks on a full console
  bool closeStdout = false;        // nobody reads the console: writes to it meet a broken pipe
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

// The bytes as a readable string, control characters escaped, for failure messages.
std::string visible(const std::string& bytes);

}  // namespace garnovik

#endif  // GARNOVIK_TOOLS_RUN_PROCESS_H_
