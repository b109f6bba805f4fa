/*
 * Checks date padding on fixed inputs and the whole banner by pattern, as its date varies.
 */
#include "app/banner.h"

#include <gtest/gtest.h>

#include <regex>

namespace garnovik {
namespace {

TEST(Banner, BuildDateHasATwoDigitDay) {
  EXPECT_EQ(bannerDate("Dec  1 1991"), "Dec 01 1991");
  EXPECT_EQ(bannerDate("Dec 23 2026"), "Dec 23 2026");
}

TEST(Banner, NameNoticeAndCompileDate) {
  std::string text = bannerText();
  // The match must span the whole text, so a trailing newline fails.
  EXPECT_TRUE(std::regex_match(
      text, std::regex("\nGARNOVIK  [^\n]*\\.  Compiled [A-Z][a-z]{2} [0-9]{2} [0-9]{4}")))
      << text;
}

}  // namespace
}  // namespace garnovik
