#include "platform/console.h"

#include <unistd.h>

#include <cerrno>

#include "platform/messages.h"

namespace garnovik {
namespace {

void writeAll(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(STDOUT_FILENO, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // a closed console must not stop the listing
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace

void consoleWrite(std::string_view text) {
  // Converted through a small buffer: reporting that memory ran out must not
  // need memory.
  char buffer[1024];
  size_t used = 0;
  for (char c : text) {
    if (used + 2 > sizeof buffer) {
      writeAll(buffer, used);
      used = 0;
    }
    if (c == '\n') buffer[used++] = '\r';
    buffer[used++] = c;
  }
  writeAll(buffer, used);
}

void consoleWriteMessage(std::string_view message, std::string_view text) {
  MessageParts parts = splitMessage(message);
  consoleWrite(parts.before);
  consoleWrite(text);
  consoleWrite(parts.after);
}

void consoleClearScreen() {
  if (::isatty(STDOUT_FILENO) != 1) return;
  static const char kClear[] = "\x1b[H\x1b[2J";
  writeAll(kClear, sizeof kClear - 1);
}

}  // namespace garnovik
