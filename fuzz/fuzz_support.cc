/*
 * Moves the process into a temporary directory once, then replaces files there by name.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace garnovik {

void enterFuzzDirectory() {
  static bool entered = false;
  if (entered) return;
  // mkdtemp writes the name it chose over the X's, so this must be a writable array.
  char pattern[] = "/tmp/garnovik-fuzz-XXXXXX";
  if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) std::abort();
  entered = true;
}

void writeFuzzFile(const char* name, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

}  // namespace garnovik
