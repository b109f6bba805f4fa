/*
 * Reads the configuration text into numbered values, then explains in words why a file was refused
 * or how a doubtful switch is taken. The parser pulls characters from a source callback, so memory
 * and an open file go through the same code. It records where and why it stopped, and the problem
 * text is built from that record alone. For a file on disk, openConfig comes first and leaves the
 * file open; readOpenConfig then parses it, closes it and fails unless the value count is exact.
 */
#include "config/config.h"

#include <algorithm>
#include <cstring>

#include "core/failure.h"
#include "core/messages.h"
#include "dospath/dos_path.h"
#include "dospath/host_input.h"
#include "platform/file_access.h"
#include "platform/system.h"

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
  // Once set, this stays set, so bytes left in the chunk after a Ctrl-Z are never handed out.
  bool ended = false;
  bool sawCarriageReturn = false;
  bool sawLineFeed = false;

  // The next character, or -1 at the end of the text.
  int next() {
    for (;;) {
      if (ended) return -1;
      if (at == size) {
        // The source may return fewer bytes than asked for; only 0 means the end.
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
      if (c == '\r') {
        sawCarriageReturn = true;
        continue;
      }
      if (c == '\n') sawLineFeed = true;
      // Going through unsigned char keeps a byte of 255 apart from the -1 that marks the end.
      return static_cast<unsigned char>(c);
    }
  }
};

// Only a to z change; bytes of 128 and above pass through as they are, whatever the locale.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

struct MemorySource {
  std::string_view bytes;
};

size_t readMemory(void* context, uint8_t* buffer, size_t size) {
  MemorySource& m = *static_cast<MemorySource*>(context);
  size_t n = std::min(size, m.bytes.size());
  std::memcpy(buffer, m.bytes.data(), n);
  // The view shrinks by what was copied, so the next call carries on from there, and an empty view
  // returns 0, the end signal.
  m.bytes.remove_prefix(n);
  return n;
}

size_t readFromFile(void* context, uint8_t* buffer, size_t size) {
  return readInput(*static_cast<InputFile*>(context), buffer, size);
}

}  // namespace

ConfigValues parseConfig(ConfigSource source, void* context) {
  ConfigValues config;
  TextModeStream stream{source, context, {}, 0, 0, false, false, false};
  size_t valueColumn = 0;
  int lineNumber = 1;  // the file's line the next read starts in
  int lastValueLine = 0;
  char line[kConfigLineRead + 1];
  for (;;) {
    config.stopLine = lineNumber;
    // The count may reach one more than the values kept: the extra line is counted but not stored,
    // and reading stops before the next one. By then lineNumber has moved on, so the extra line's
    // own number is reported.
    if (config.count > kConfigValueCount) {
      config.stop = ConfigStop::kEighthValue;
      config.stopLine = lastValueLine;
      break;
    }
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
    if (!sawLineFeed && length < kConfigLineRead) {
      // A read that filled all 249 characters does not come here, even without a line feed: it
      // counts as a value, and the next read continues the same line.
      config.stop = length == 0 ? ConfigStop::kEnd : ConfigStop::kNoLineFeed;
      break;
    }
    // Carriage returns are already gone, so a line of just CR LF has length 1 here and counts as
    // empty.
    if (length < 2) {  // an empty line ends the reading
      config.stop = ConfigStop::kEmptyLine;
      break;
    }
    // A line of 300 characters therefore gives one read keeping characters 1 to 248 and a second
    // one starting at character 250.
    --length;  // the line feed, or the 249th character

    std::string_view text(line, length);
    size_t colon = text.find(':');
    // The first colon counts, so "DIR:C:\X" gives "C:\X". A line without a colon reuses the column
    // of the last line that had one: after "NAME: X" the column is 5, and "ABCDEFGH" gives "FGH".
    // Before any colon the column is 0 and the whole line is the value.
    if (colon != std::string_view::npos) valueColumn = colon + 1;
    if (config.count < kConfigValueCount) {
      // The length test matters: substr throws when it starts beyond the end, as it would for a
      // line shorter than the inherited column.
      config.value[static_cast<size_t>(config.count)] =
          valueColumn < text.size() ? std::string(text.substr(valueColumn)) : std::string();
      config.line[static_cast<size_t>(config.count)] = lineNumber;
    }
    lastValueLine = lineNumber;
    ++config.count;
    // Only a line feed advances the number, so both parts of a split line carry the same line
    // number.
    if (sawLineFeed) {
      ++lineNumber;
    } else if (config.firstSplitLine == 0) {
      config.firstSplitLine = lineNumber;
    }
  }
  config.onlyCarriageReturns = stream.sawCarriageReturn && !stream.sawLineFeed;
  return config;
}

ConfigValues parseConfig(std::string_view fileBytes) {
  MemorySource memory{fileBytes};
  return parseConfig(readMemory, &memory);
}

std::string configProblem(const ConfigValues& config, std::string_view name) {
  std::string where(name);
  where.push_back(':');
  std::string values = std::to_string(config.count < 0 ? 0 : config.count);
  // This comes before the stop reasons: with the carriage returns dropped and no line feed, such a
  // file looks like one long line and would be reported as split or unterminated.
  if (config.onlyCarriageReturns) {
    return where + std::to_string(config.stopLine) +
           ": the lines end in a carriage return alone; each must end in a line feed";
  }
  switch (config.stop) {
    case ConfigStop::kEighthValue:
      // A split line adds a value, so seven lines with one too long also end up here; the long
      // line is then the one to name.
      if (config.firstSplitLine != 0) {
        return where + std::to_string(config.firstSplitLine) +
               ": the line is longer than 248 characters, so it is read as two values";
      }
      return where + std::to_string(config.stopLine) +
             ": an eighth value; the file must hold exactly seven lines (an empty line ends "
             "it, and nothing after that is read)";
    case ConfigStop::kEmptyLine:
      return where + std::to_string(config.stopLine) +
             ": the line is empty; reading stops there, after " + values + " of the seven values";
    case ConfigStop::kNoLineFeed:
      return where + std::to_string(config.stopLine) +
             ": the last line does not end in a line feed, so it is not read; " + values +
             " of the seven values were read";
    case ConfigStop::kEnd:
      break;
  }
  return where + std::to_string(config.stopLine) + ": the line is missing; the file ends after " +
         values + " of the seven values";
}

namespace {

struct SwitchLine {
  int value;          // 2, 3 or 7
  const char* known;  // the letters it knows
  const char* knownText;
  const char* otherwise;  // how any other character is taken
};

// The known letters are capitals only, because parseConfig has already raised the values to
// capitals.
constexpr SwitchLine kSwitchLines[] = {
    {2, "NOSY", "N, O, S or Y", "every file listed, no password shown"},
    {3, "NY", "N or Y", "the short layout"},
    {7, "NY", "N or Y", "offline files listed without a mark"},
};

}  // namespace

std::vector<std::string> switchWarnings(const ConfigValues& config, std::string_view name) {
  std::vector<std::string> warnings;
  for (const SwitchLine& s : kSwitchLines) {
    const std::string& v = configValue(config, s.value);
    std::string where(name);
    where += ":" + std::to_string(config.line[static_cast<size_t>(s.value - 1)]) + ": ";
    // Emptiness must be tested first: v[0] of an empty string is the null character, which strchr
    // finds at the end of the known letters, so no warning would follow.
    if (v.empty()) {
      warnings.push_back(where + "the value is empty; it is taken as " + s.otherwise);
    } else if (v[0] == ' ' || v[0] == '\t') {
      // With "Y" typed after a colon and a space, the value is " Y" and its first character is the
      // space, not the Y.
      warnings.push_back(where + "the value '" + v +
                         "' starts with a blank; the switch is read from the character right "
                         "after the colon, so it is taken as " + s.otherwise);
    } else if (std::strchr(s.known, v[0]) == nullptr) {
      warnings.push_back(where + "the switch '" + v.substr(0, 1) + "' is not " + s.knownText +
                         "; it is taken as " + s.otherwise);
    }
  }
  return warnings;
}

void openConfig(InputFile& file, InputIdentities* inputs) {
  // Only a trusted garnovik.cfg steers a run: another user's is passed over.
  if (!openNodeFile(file, "garnovik.cfg", "GARNOVIK.CFG", WalkFor::kConfig)) {
    fail(kCantOpenConfig, fileReason(file.shownPath, errorText(file.error)));
  }
  // Only its owner and root may steer the run: a file that others may
  // write is not read.
  const std::string others = writersText(whoElseMayWrite(file));
  if (!others.empty()) {
    // The message below still reads file.shownPath, as readOpenConfig does after its own close, so
    // closeInput must leave that field usable.
    closeInput(file);
    fail(kCantOpenConfig, fileReason(file.shownPath, others + " may write it, so it could steer "
                                                             "the run: chmod go-w garnovik.cfg"));
  }
  recordInput(inputs, file.identity);
}

void readOpenConfig(ConfigValues& config, InputFile& file) {
  config = parseConfig(readFromFile, &file);
  // Closing before the count is checked releases the file on both outcomes.
  closeInput(file);
  if (config.count != kConfigValueCount) {
    fail(kIncorrectConfig, configProblem(config, shownHostPath(file.shownPath)));
  }
}

}  // namespace garnovik
