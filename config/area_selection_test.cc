/*
 * Runs tables of list texts through the number reader and the map builder. The map cases build
 * their configuration by hand, without the parser, then compare the selected areas as ascending
 * lists.
 */
#include "config/area_selection.h"

#include <gtest/gtest.h>

namespace garnovik {
namespace {

// The long number is 2 to the 64th plus 5, and since 65536 divides the first part, 5 is left.
// 32768 sets just the top bit of the 16, which reads as -32768.
TEST(NumberList, ReadsTokensAsADecimalReaderDoes) {
  struct Case {
    const char* value;
    std::vector<int16_t> numbers;
  } cases[] = {
      {"", {}},
      {",,,", {}},
      {"3,5,12", {3, 5, 12}},
      {",,3,,5,", {3, 5}},
      {" 7 , \t8x,9 9", {7, 8, 9}},
      {"+4,-1", {4, -1}},
      {"ABC", {0}},
      {"   ", {0}},
      {"- 5", {0}},  // a sign must stand right before the digits
      {"\v\f\r12", {12}},
      {"65537", {1}},
      {"32768", {-32768}},
      {"18446744073709551621", {5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readNumberList(c.value), c.numbers) << '"' << c.value << '"';
  }
}

// Indexes 3 and 4 hold values 4 and 5, the only ones buildIncludeMap reads.
ConfigValues withLists(const std::string& include, const std::string& exclude) {
  ConfigValues config;
  config.value[3] = include;
  config.value[4] = exclude;
  config.count = 7;
  return config;
}

std::vector<int> selectedAreas(const IncludeMap& map) {
  std::vector<int> areas;
  for (int a = 0; a < kAreaSlots; ++a) {
    if (map.selected[static_cast<size_t>(a)]) areas.push_back(a);
  }
  return areas;
}

// The default selection less the given areas. The loop ends before 999, as the default does, so
// 999 need not be named among those left out.
std::vector<int> allBut(std::vector<int> left_out) {
  std::vector<int> areas;
  for (int a = 0; a < 999; ++a) {
    bool out = false;
    for (int x : left_out) out = out || x == a;
    if (!out) areas.push_back(a);
  }
  return areas;
}

TEST(IncludeMap, IncludeListWinsOverTheDefault) {
  struct Case {
    const char* include;
    const char* exclude;
    std::vector<int> areas;
  } cases[] = {
      {"3,5,12", "3,5", {3, 5, 12}},
      {"12, 3,3 ,5", "", {3, 5, 12}},
      {"999", "", {999}},
      {"   ", "1,2", {0}},  // one token without digits: area 0 alone
      {"FILES", "", {0}},
      {"5000,-1", "", {}},  // tokens that count but select nothing
      {"", "", allBut({})},
      {",,", "4,7,999,5000,-3", allBut({4, 7})},
      {"", "0,998", allBut({0, 998})},
  };
  for (const Case& c : cases) {
    IncludeMap map;
    // If the builder kept old flags, 500 would turn up in the cases that expect a short list.
    map.selected[500] = true;  // a map is filled afresh
    buildIncludeMap(withLists(c.include, c.exclude), map);
    EXPECT_EQ(selectedAreas(map), c.areas) << '"' << c.include << "\" / \"" << c.exclude << '"';
  }
}

}  // namespace
}  // namespace garnovik
