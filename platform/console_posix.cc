#include <unistd.h>

#include <cerrno>

#include "platform/console.h"
#include "platform/console_system.h"

namespace garnovik {

void writeStandardOutput(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(STDOUT_FILENO, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void consoleClearScreen() {
  if (::isatty(STDOUT_FILENO) != 1) return;
  static const char kClear[] = "\x1b[H\x1b[2J";
  writeStandardOutput(kClear, sizeof kClear - 1);
}

}  // namespace garnovik
