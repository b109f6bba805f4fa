// garnovik.cfg: seven lines, each a label of the operator's choosing, a colon
// and a value. Only the order of the lines gives a value its meaning:
//   1 listing title          5 areas to exclude (when 4 names none)
//   2 password treatment     6 listing path (DOS)
//   3 layout                 7 offline treatment
//   4 areas to include
// A value is the upper-cased text after the first colon, blanks kept.
#ifndef GARNOVIK_CONFIG_CONFIG_H_
#define GARNOVIK_CONFIG_CONFIG_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_access.h"

namespace garnovik {

constexpr int kConfigValueCount = 7;
// One read takes at most this many characters, as a 250-byte line buffer does.
constexpr size_t kConfigLineRead = 249;

// Why the reading of the file stopped.
enum class ConfigStop {
  kEnd,          // nothing was left to read
  kNoLineFeed,   // the file ended inside a line
  kEmptyLine,    // an empty line
  kEighthValue,  // an eighth value, which makes the file wrong whatever follows
};

struct ConfigValues {
  std::array<std::string, kConfigValueCount> value;  // value[0] is value 1
  int count = 0;                                     // values read, also past the seventh
  // Where each value and the reading's end lie in the file, for the reasons
  // and warnings on standard error: lines counted from 1 by their line feeds.
  std::array<int, kConfigValueCount> line{};
  ConfigStop stop = ConfigStop::kEnd;
  int stopLine = 0;
  int firstSplitLine = 0;        // the first line too long for one read (two values), or 0
  bool onlyCarriageReturns = false;  // carriage returns were read, and no line feed
};

// Value n (1 to 7).
inline const std::string& configValue(const ConfigValues& config, int n) {
  return config.value[static_cast<size_t>(n - 1)];
}

// The first character of value n, the one right after the colon; NUL when the
// value is empty. Values 2, 3 and 7 are read only by it.
inline char configSwitch(const ConfigValues& config, int n) {
  const std::string& v = configValue(config, n);
  return v.empty() ? '\0' : v[0];
}

// Gives up to size of the file's next raw bytes; 0 at its end.
using ConfigSource = size_t (*)(void* context, uint8_t* buffer, size_t size);

// The seven values by their meaning.
inline const std::string& listingTitle(const ConfigValues& c) { return configValue(c, 1); }
inline char passwordSwitch(const ConfigValues& c) { return configSwitch(c, 2); }
inline char layoutSwitch(const ConfigValues& c) { return configSwitch(c, 3); }
inline const std::string& includedAreas(const ConfigValues& c) { return configValue(c, 4); }
inline const std::string& excludedAreas(const ConfigValues& c) { return configValue(c, 5); }
inline const std::string& listingPath(const ConfigValues& c) { return configValue(c, 6); }
inline char offlineSwitch(const ConfigValues& c) { return configSwitch(c, 7); }
// The long layout is the one of value 3 N; any other value is the short one.
inline bool longLayout(const ConfigValues& c) { return layoutSwitch(c) == 'N'; }

// Parses the file as the text-mode reader sees it, pulling bytes from the
// source in small pieces only as the reads need them: the file is never held
// whole. Reading stops at the first empty line, or once an eighth value is
// seen (the file is then wrong whatever follows). Stores the first seven.
ConfigValues parseConfig(ConfigSource source, void* context);

// The same over bytes in memory.
ConfigValues parseConfig(std::string_view fileBytes);

// Why a file that did not yield exactly seven values is wrong, as the line
// on standard error gives it: "NAME:LINE: WHAT", NAME the file's name.
std::string configProblem(const ConfigValues& config, std::string_view name);

// The slips that silently change what callers see, one line each
// ("NAME:LINE: WHAT"): a switch (values 2, 3 and 7) that is empty, starts
// with a blank, or is a letter its line does not know. The run goes on.
std::vector<std::string> switchWarnings(const ConfigValues& config, std::string_view name);

// Opens garnovik.cfg in the current directory (found without regard to case,
// a trusted one only): throws "Can't open GARNOVIK.CFG". The file's identity
// goes to inputs.
void openConfig(InputFile& file, InputIdentities* inputs);

// Reads the open configuration and closes it: throws "Incorrect GARNOVIK.CFG
// file" when it did not yield exactly seven values.
void readOpenConfig(ConfigValues& config, InputFile& file);

}  // namespace garnovik

#endif  // GARNOVIK_CONFIG_CONFIG_H_
