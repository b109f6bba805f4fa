#include "config/config.h"

#include <algorithm>
#include <cstring>

#include "core/failure.h"
#include "core/messages.h"
#include "dospath/dos_path.h"
#include "platform/file_access.h"

namespace garnovik {
namespace {

constexpr char kCtrlZ = 26;
constexpr size_t kChunk = 4096;

// The file as text mode gives it: every carriage return dropped, a Ctrl-Z
// ends the text. Raw bytes come from the source a chunk at a time.
struct TextModeStream {
  ConfigSource source;
  void* context;
  uint8_t chunk[kChunk];
  size_t at = 0;
  size_t size = 0;
  bool ended = false;

  // The next character, or -1 at the end of the text.
  int next() {
    for (;;) {
      if (ended) return -1;
      if (at == size) {
        size = source(context, chunk, sizeof chunk);
        at = 0;
        if (size == 0) {
          ended = true;
          return -1;
        }
      }
      char c = static_cast<char>(chunk[at++]);
      if (c == kCtrlZ) {
        ended = true;
        return -1;
      }
      if (c != '\r') return static_cast<unsigned char>(c);
    }
  }
};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

struct MemorySource {
  std::string_view bytes;
};

size_t readMemory(void* context, uint8_t* buffer, size_t size) {
  MemorySource& m = *static_cast<MemorySource*>(context);
  size_t n = std::min(size, m.bytes.size());
  std::memcpy(buffer, m.bytes.data(), n);
  m.bytes.remove_prefix(n);
  return n;
}

size_t readFromFile(void* context, uint8_t* buffer, size_t size) {
  return readInput(*static_cast<InputFile*>(context), buffer, size);
}

}  // namespace

ConfigValues parseConfig(ConfigSource source, void* context) {
  ConfigValues config;
  TextModeStream stream{source, context, {}, 0, 0, false};
  size_t valueColumn = 0;
  char line[kConfigLineRead + 1];
  while (config.count <= kConfigValueCount) {
    // One read: up to and including the next line feed, at most 249 characters.
    size_t length = 0;
    bool sawLineFeed = false;
    while (length < kConfigLineRead) {
      int c = stream.next();
      if (c < 0) break;
      line[length++] = upper(static_cast<char>(c));
      if (c == '\n') {
        sawLineFeed = true;
        break;
      }
    }
    // A read that ran into the end of the file is not used.
    if (!sawLineFeed && length < kConfigLineRead) break;
    if (length < 2) break;  // an empty line ends the reading
    --length;               // the line feed, or the 249th character

    std::string_view text(line, length);
    size_t colon = text.find(':');
    if (colon != std::string_view::npos) valueColumn = colon + 1;
    if (config.count < kConfigValueCount) {
      config.value[static_cast<size_t>(config.count)] =
          valueColumn < text.size() ? std::string(text.substr(valueColumn)) : std::string();
    }
    ++config.count;
  }
  return config;
}

ConfigValues parseConfig(std::string_view fileBytes) {
  MemorySource memory{fileBytes};
  return parseConfig(readMemory, &memory);
}

void readConfig(ConfigValues& config, InputIdentities* inputs) {
  InputFile file;
  if (!openHomeNodeFile(file, "garnovik.cfg", "GARNOVIK.CFG")) fail(kCantOpenConfig);
  recordInput(inputs, file.identity);
  config = parseConfig(readFromFile, &file);
  closeInput(file);
  if (config.count != kConfigValueCount) {
    fail(kIncorrectConfig);
  }
}

}  // namespace garnovik
