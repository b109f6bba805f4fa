#include "dospath/dos_text.h"

#include <gtest/gtest.h>

namespace garnovik {
namespace {

TEST(DosText, EveryLineFeedBecomesCrLf) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"\n", "\r\n"},
      {"\n\aCan't open\n", "\r\n\aCan't open\r\n"},
      {"a\n\nb", "a\r\n\r\nb"},
      {"lone\rcr", "lone\rcr"},
      // A CR already before the line feed is data and stays; the writer adds its own.
      {"x\r\ny", "x\r\r\ny"},
      {std::string("nul\0\n", 5), std::string("nul\0\r\n", 6)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dosText(c.in), c.out) << "input: " << c.in;
  }
}

TEST(DosText, AppendsToWhatIsThere) {
  std::string out = "head";
  appendDosText(out, "\ntail");
  appendLineBreak(out);
  EXPECT_EQ(out, "head\r\ntail\r\n");
}

}  // namespace
}  // namespace garnovik
