/*
 * Works on the standard descriptors by direct system calls, holding no buffer, so output order is
 * call order and nothing waits for a flush.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"
#include "platform/console_system.h"

namespace garnovik {

namespace {

// A write may take only part: if 4 of 10 bytes go, the next call offers the other 6.
void writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Any other error drops the rest, and callers are not told.
      return;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace

const char kSystemLineEnd[] = "\n";

bool standardStreamsShared() {
  struct stat out;
  struct stat err;
  // A closed descriptor fails fstat and counts as not shared.
  return ::fstat(STDOUT_FILENO, &out) == 0 && ::fstat(STDERR_FILENO, &err) == 0 &&
         out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

void writeStandardOutput(const char* data, size_t size) { writeAll(STDOUT_FILENO, data, size); }

void writeStandardError(const char* data, size_t size) { writeAll(STDERR_FILENO, data, size); }

void ensureStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is this one, since those below it are open.
    int opened = ::open("/dev/null", O_RDWR);
    // When opened equals fd, closing it would undo the repair.
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

bool consoleIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

void consoleClearScreen() {
  if (::isatty(STDOUT_FILENO) != 1) return;
  static const char kClear[] = "\x1b[H\x1b[2J";
  writeStandardOutput(kClear, sizeof kClear - 1);
}

}  // namespace garnovik
