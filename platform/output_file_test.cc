#include "platform/output_file.h"

#include <gtest/gtest.h>

namespace garnovik {
namespace {

// Only our own temporary names give a pid: what a later run may remove.
TEST(OutputFile, TemporaryNamesGiveTheirPid) {
  struct Case {
    const char* name;
    long pid;
  } cases[] = {
      {".garnovik-4242-0123456789abcdef.tmp", 4242},
      {".garnovik-1-a.tmp", 1},
      {".garnovik-999999999-0123456789abcdef.tmp", 999999999},
      {".garnovik-1000000000-0123456789abcdef.tmp", 1000000000},  // the longest taken
      {".garnovik-1000000010-0123456789abcdef.tmp", 0},
      {".garnovik-99999999999999999999-0123456789abcdef.tmp", 0},  // no pid is that long
      {".garnovik-4242-x0123456789abcdef.tmp", 0},                 // the random part's first
      {".garnovik-4242x-0123456789abcdef.tmp", 0},                 // a stray character
      {".garnovik-4242-.tmp", 0},                                  // no random part
      {".garnovik--0123456789abcdef.tmp", 0},                      // no pid
      {".garnovik-4242-0123456789ABCDEF.tmp", 0},                  // not our digits
      {".garnovik-4242-0123456789abcdef.tmpx", 0},
      {"garnovik-4242-0123456789abcdef.tmp", 0},
      {".garnovik-4242-0123456789abcdef", 0},
      {".garnovik-.tmp", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(tempNamePid(c.name), c.pid) << c.name;
}

}  // namespace
}  // namespace garnovik
