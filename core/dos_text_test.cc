#include "core/dos_text.h"

#include <gtest/gtest.h>

#include "tools/fixture_builder.h"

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

// The bounded converter, as the console and the signal messages use it: the
// same text in pieces of any room, a line break never split.
TEST(DosText, BoundedConversionNeverSplitsALineBreak) {
  const std::string text = "\n\aCannot write LIST.TXT\nx\n\n";
  for (size_t room = 2; room <= text.size() * 2 + 1; ++room) {
    std::string_view rest = text;
    std::string out;
    char buffer[64];
    while (!rest.empty()) {
      const size_t n = putDosTextInto(rest, buffer, room);
      ASSERT_GT(n, 0u) << room;
      ASSERT_LE(n, room);
      out.append(buffer, n);
    }
    EXPECT_EQ(out, dosText(text)) << room;
  }
  std::string_view cut = "ab\ncd";
  char buffer[3];
  EXPECT_EQ(putDosTextInto(cut, buffer, sizeof buffer), 2u);  // "ab": the break would not fit
  EXPECT_EQ(cut, "\ncd");
}

TEST(DosText, AppendsToWhatIsThere) {
  std::string out = "head";
  appendDosText(out, "\ntail");
  appendLineBreak(out);
  EXPECT_EQ(out, "head\r\ntail\r\n");
}

// The raw-buffer writer, which copies words at a time: a line feed at every
// position of texts of every length up to a few words, and bytes next to it
// (a byte of 0x0a plus or minus one, high bytes) that a wrong word test takes
// for one.
TEST(DosText, BufferWriterFindsEveryLineFeed) {
  for (size_t length = 0; length <= 26; ++length) {
    for (size_t at = 0; at <= length; ++at) {
      for (char filler : {'x', '\x0b', '\x09', '\x8a', '\xff'}) {
        std::string text(length, filler);
        if (at < length) text[at] = '\n';
        char buffer[64];
        char* end = putDosText(buffer, text);
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(end - buffer)), dosText(text))
            << length << " " << at;
      }
    }
  }
}

}  // namespace
}  // namespace garnovik
