#include "platform/console.h"

#include <string>

#include "core/messages.h"
#include "platform/console_system.h"

namespace garnovik {

void consoleWrite(std::string_view text) {
  // Converted through a small buffer: reporting that memory ran out must not
  // need memory.
  char buffer[1024];
  size_t used = 0;
  for (char c : text) {
    if (used + 2 > sizeof buffer) {
      writeStandardOutput(buffer, used);
      used = 0;
    }
    if (c == '\n') buffer[used++] = '\r';
    buffer[used++] = c;
  }
  writeStandardOutput(buffer, used);
}

void consoleError(std::string_view text) {
  static const char kPrefix[] = "garnovik: ";
  writeStandardError(kPrefix, sizeof kPrefix - 1);
  writeStandardError(text.data(), text.size());
  writeStandardError(kSystemLineEnd, std::char_traits<char>::length(kSystemLineEnd));
}

void consoleWriteMessage(std::string_view message, std::string_view text) {
  MessageParts parts = splitMessage(message);
  consoleWrite(parts.before);
  consoleWrite(text);
  consoleWrite(parts.after);
}

}  // namespace garnovik
