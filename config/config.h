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
#include <string>
#include <string_view>

namespace garnovik {

constexpr int kConfigValueCount = 7;
// One read takes at most this many characters, as a 250-byte line buffer does.
constexpr size_t kConfigLineRead = 249;

struct ConfigValues {
  std::array<std::string, kConfigValueCount> value;  // value[0] is value 1
  int count = 0;                                     // values read, also past the seventh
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

// Parses the raw bytes of the file as the text-mode reader sees them. Counts
// every value; stores the first seven.
ConfigValues parseConfig(std::string_view fileBytes);

// Reads garnovik.cfg from the current directory (found without regard to
// case). Throws the configuration failures: the file cannot be opened, or it
// did not yield exactly seven values.
void readConfig(ConfigValues& config);

}  // namespace garnovik

#endif  // GARNOVIK_CONFIG_CONFIG_H_
