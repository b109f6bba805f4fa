#include "platform/console.h"

#include <string>

#include "core/dos_text.h"
#include "core/messages.h"
#include "platform/console_system.h"

namespace garnovik {
namespace {

// The last byte the console was given, so that a reason written to the same
// stream starts a line of its own.
char gLastConsoleByte = '\n';

void writeConsole(const char* data, size_t size) {
  if (size == 0) return;
  writeStandardOutput(data, size);
  gLastConsoleByte = data[size - 1];
}

}  // namespace

void consoleWrite(std::string_view text) {
  // Converted through a small buffer: reporting that memory ran out must not
  // need memory.
  char buffer[1024];
  while (!text.empty()) {
    const size_t used = putDosTextInto(text, buffer, sizeof buffer);
    writeConsole(buffer, used);
  }
}

void consoleWriteOwnText(std::string_view text) {
  while (!text.empty()) {
    const size_t line = text.find('\n');
    const size_t n = line == std::string_view::npos ? text.size() : line;
    writeConsole(text.data(), n);
    if (line == std::string_view::npos) break;
    writeConsole(kSystemLineEnd, std::char_traits<char>::length(kSystemLineEnd));
    text.remove_prefix(n + 1);
  }
}

void consoleError(std::string_view text) {
  static const char kPrefix[] = "garnovik: ";
  // Sharing a stream with console text whose last line is not ended (2>&1,
  // as in a cron mail), the reason starts a line of its own.
  if (gLastConsoleByte != '\n' && standardStreamsShared()) {
    writeStandardError(kSystemLineEnd, std::char_traits<char>::length(kSystemLineEnd));
    gLastConsoleByte = '\n';
  }
  writeStandardError(kPrefix, sizeof kPrefix - 1);
  // Names and texts from the host's files, the configuration and the
  // command line may hold any byte: a control byte is written as \xNN, so
  // that none reaches a terminal or a log raw and a reason stays one line.
  // Bytes from 128 up are the board's code page and pass as they are. Through
  // a small buffer: reporting that memory ran out must not need memory.
  char buffer[256];
  size_t used = 0;
  for (char c : text) {
    if (used + 4 > sizeof buffer) {
      writeStandardError(buffer, used);
      used = 0;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (isControlByte(byte)) {
      used = static_cast<size_t>(putEscapedByte(buffer + used, byte) - buffer);
    } else {
      buffer[used++] = c;
    }
  }
  writeStandardError(buffer, used);
  writeStandardError(kSystemLineEnd, std::char_traits<char>::length(kSystemLineEnd));
}

void consoleWriteMessage(std::string_view message, std::string_view text) {
  MessageParts parts = splitMessage(message);
  consoleWrite(parts.before);
  if (!consoleEscapesControlBytes()) {
    consoleWrite(text);
  } else {
    // A byte at a time where it must be escaped, allocating nothing.
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (!isControlByte(byte)) continue;
      consoleWrite(text.substr(start, i - start));
      char escaped[4];
      consoleWrite(std::string_view(escaped, static_cast<size_t>(putEscapedByte(escaped, byte) - escaped)));
      start = i + 1;
    }
    consoleWrite(text.substr(start));
  }
  consoleWrite(parts.after);
}

}  // namespace garnovik
