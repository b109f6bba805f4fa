// The areas whose files may be listed. Value 4 names the areas to include; only
// when it holds no number at all (it is empty or made only of commas) does the
// default hold: areas 0 to 998, less those that value 5 names.
#ifndef GARNOVIK_CONFIG_AREA_SELECTION_H_
#define GARNOVIK_CONFIG_AREA_SELECTION_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"

namespace garnovik {

constexpr int kAreaSlots = 1000;  // area numbers 0 to 999

struct IncludeMap {
  std::array<bool, kAreaSlots> selected{};
};

inline bool isSelected(const IncludeMap& map, int area) {
  return area >= 0 && area < kAreaSlots && map.selected[static_cast<size_t>(area)];
}

// Splits a value at commas (runs of commas are one separator; no token is
// empty) and reads each token as a decimal reader does: leading white space
// skipped, one optional sign, the digits up to the first other character. A
// token without digits gives 0. The digits accumulate modulo 65536 and the
// result is the signed 16-bit number they leave.
std::vector<int16_t> readNumberList(std::string_view value);

// The tokens of the area lists that the map reads (value 4, and value 5 when
// value 4 holds none) that are not plain numbers, one line each
// ("NAME:LINE: 'X' is not a number; it is read as 0"): a token without digits,
// or with more than blanks after its digits. The run goes on.
std::vector<std::string> areaListWarnings(const ConfigValues& config, std::string_view name);

// When the board defines areas (1 to areaCount) and the map selects none of
// them, the line that says so: the listing then holds no file. "" otherwise.
std::string noAreaSelectedWarning(const ConfigValues& config, const IncludeMap& map,
                                  int areaCount, std::string_view name);

// Fills the map from values 4 and 5. Numbers outside 0 to 999 set or clear no
// flag, but still count as tokens of value 4.
void buildIncludeMap(const ConfigValues& config, IncludeMap& map);

}  // namespace garnovik

#endif  // GARNOVIK_CONFIG_AREA_SELECTION_H_
