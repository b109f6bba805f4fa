/*
 * Turns the comma-separated area lists of the configuration into a map of selected areas, and
 * words the warnings about them. One splitter feeds both the number reader and the warnings, so
 * they agree on what a token is. Whether value 4 yields a number decides which list rules; the map
 * builder and both warning functions make that same test and must change together.
 */
#include "config/area_selection.h"

namespace garnovik {
namespace {

bool isSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Reading "70000" gives 4464 (70000 - 65536), "40000" gives -25536, and "12x" gives 12.
int16_t readNumber(std::string_view token) {
  size_t i = 0;
  while (i < token.size() && isSpace(token[i])) ++i;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
    negative = token[i] == '-';
    ++i;
  }
  uint16_t value = 0;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
    // The sum is formed in unsigned int, where it cannot overflow (at most 655359), and the cast
    // then keeps its low 16 bits.
    value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(token[i] - '0'));
  }
  if (negative) value = static_cast<uint16_t>(0u - value);
  return static_cast<int16_t>(value);
}

// The tokens of a value, as readNumberList splits it.
std::vector<std::string_view> tokens(std::string_view value) {
  // The views point into the caller's text, which must outlive them. ",,3,,5," gives "3" and "5".
  std::vector<std::string_view> found;
  size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && value[i] == ',') ++i;
    size_t start = i;
    while (i < value.size() && value[i] != ',') ++i;
    if (i > start) found.push_back(value.substr(start, i - start));
  }
  return found;
}

// Blanks, one optional sign, at least one digit, blanks.
bool isPlainNumber(std::string_view token) {
  size_t i = 0;
  while (i < token.size() && isSpace(token[i])) ++i;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  size_t digits = i;
  while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
  // Without this test a lone sign or a blank token would pass as a number.
  if (i == digits) return false;
  while (i < token.size() && isSpace(token[i])) ++i;
  return i == token.size();
}

}  // namespace

std::vector<std::string> areaListWarnings(const ConfigValues& config, std::string_view name) {
  std::vector<std::string> warnings;
  // A value 4 of "abc" still yields one number, 0, so value 5 is not consulted and only value 4 is
  // checked.
  int value = readNumberList(includedAreas(config)).empty() ? 5 : 4;
  for (std::string_view token : tokens(configValue(config, value))) {
    if (isPlainNumber(token)) continue;
    std::string line(name);
    line += ":" + std::to_string(config.line[static_cast<size_t>(value - 1)]) + ": '";
    line.append(token);
    line += "' is not a number; it is read as " + std::to_string(readNumber(token));
    warnings.push_back(std::move(line));
  }
  return warnings;
}

std::string noAreaSelectedWarning(const ConfigValues& config, const IncludeMap& map,
                                  int areaCount, std::string_view name) {
  if (areaCount < 1) return std::string();
  // Area 0 is not looked at: a map that selects only area 0 still brings the warning.
  for (int area = 1; area <= areaCount; ++area) {
    if (isSelected(map, area)) return std::string();
  }
  const bool byInclude = !readNumberList(includedAreas(config)).empty();
  const int value = byInclude ? 4 : 5;
  const std::string areas =
      areaCount == 1 ? "the board's one area (1)"
                     : "the board's " + std::to_string(areaCount) + " areas (1 to " +
                           std::to_string(areaCount) + ")";
  std::string line(name);
  line += ":" + std::to_string(config.line[static_cast<size_t>(value - 1)]) + ": ";
  line += byInclude ? "the areas to include name none of " + areas
                    : "the areas to leave out take in all of " + areas;
  return line + ", so the listing holds no file";
}

std::vector<int16_t> readNumberList(std::string_view value) {
  std::vector<int16_t> numbers;
  for (std::string_view token : tokens(value)) numbers.push_back(readNumber(token));
  return numbers;
}

void buildIncludeMap(const ConfigValues& config, IncludeMap& map) {
  map = IncludeMap{};
  std::vector<int16_t> include = readNumberList(includedAreas(config));
  for (int16_t area : include) {
    if (area >= 0 && area < kAreaSlots) map.selected[static_cast<size_t>(area)] = true;
  }
  // Numbers out of range count here too: a value 4 of "5000" selects nothing, yet keeps the
  // default from applying.
  if (!include.empty()) return;
  // The last slot, 999, stays off by default, so only value 4 can turn it on.
  for (int area = 0; area < kAreaSlots - 1; ++area) map.selected[static_cast<size_t>(area)] = true;
  for (int16_t area : readNumberList(excludedAreas(config))) {
    if (area >= 0 && area < kAreaSlots) map.selected[static_cast<size_t>(area)] = false;
  }
}

}  // namespace garnovik
