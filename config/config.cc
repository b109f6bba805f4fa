#include "config/config.h"

#include "platform/failure.h"
#include "platform/file_access.h"
#include "platform/messages.h"

namespace garnovik {
namespace {

constexpr char kCtrlZ = 26;

// Text mode: every carriage return is dropped and a Ctrl-Z ends the text.
std::string textModeView(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    if (c == kCtrlZ) break;
    if (c != '\r') text.push_back(c);
  }
  return text;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

ConfigValues parseConfig(std::string_view fileBytes) {
  ConfigValues config;
  std::string text = textModeView(fileBytes);
  size_t valueColumn = 0;
  size_t pos = 0;
  for (;;) {
    // One read: up to and including the next line feed, at most 249 characters.
    size_t limit = std::min(text.size(), pos + kConfigLineRead);
    size_t end = pos;
    while (end < limit && text[end] != '\n') ++end;
    bool sawLineFeed = end < limit;
    if (sawLineFeed) ++end;
    // A read that ran into the end of the file is not used.
    if (!sawLineFeed && end - pos < kConfigLineRead) break;
    std::string line = text.substr(pos, end - pos);
    pos = end;

    for (char& c : line) c = upper(c);
    if (line.size() < 2) break;  // an empty line ends the reading
    line.pop_back();             // the line feed, or the 249th character

    size_t colon = line.find(':');
    if (colon != std::string::npos) valueColumn = colon + 1;
    if (config.count < kConfigValueCount) {
      config.value[static_cast<size_t>(config.count)] =
          valueColumn < line.size() ? line.substr(valueColumn) : std::string();
    }
    ++config.count;
  }
  return config;
}

void readConfig(ConfigValues& config) {
  InputFile file;
  if (!openHomeNodeFile(file, "garnovik.cfg", "GARNOVIK.CFG")) fail(kCantOpenConfig);
  config = parseConfig(readWholeInput(file));
  closeInput(file);
  if (config.count != kConfigValueCount) {
    fail(kIncorrectConfig);
  }
}

}  // namespace garnovik
