#include "config/area_selection.h"

namespace garnovik {
namespace {

bool isSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }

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
    value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(token[i] - '0'));
  }
  if (negative) value = static_cast<uint16_t>(0u - value);
  return static_cast<int16_t>(value);
}

}  // namespace

std::vector<int16_t> readNumberList(std::string_view value) {
  std::vector<int16_t> numbers;
  size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && value[i] == ',') ++i;
    size_t start = i;
    while (i < value.size() && value[i] != ',') ++i;
    if (i > start) numbers.push_back(readNumber(value.substr(start, i - start)));
  }
  return numbers;
}

void buildIncludeMap(const ConfigValues& config, IncludeMap& map) {
  map = IncludeMap{};
  std::vector<int16_t> include = readNumberList(includedAreas(config));
  for (int16_t area : include) {
    if (area >= 0 && area < kAreaSlots) map.selected[static_cast<size_t>(area)] = true;
  }
  if (!include.empty()) return;
  for (int area = 0; area < kAreaSlots - 1; ++area) map.selected[static_cast<size_t>(area)] = true;
  for (int16_t area : readNumberList(excludedAreas(config))) {
    if (area >= 0 && area < kAreaSlots) map.selected[static_cast<size_t>(area)] = false;
  }
}

}  // namespace garnovik
