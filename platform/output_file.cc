/*
 * Recognises temporary file names by prefix, decimal pid, dash, lowercase hex digits and suffix,
 * giving 0 for other forms.
 */
#include "platform/output_file.h"

#include <cstring>

namespace garnovik {

long tempNamePid(const char* name) {
  size_t length = std::strlen(name);
  size_t prefix = sizeof kTempPrefix - 1;
  size_t suffix = sizeof kTempSuffix - 1;
  if (length <= prefix + suffix || std::strncmp(name, kTempPrefix, prefix) != 0 ||
      std::strcmp(name + length - suffix, kTempSuffix) != 0) {
    return 0;
  }
  long pid = 0;
  size_t i = prefix;
  for (; i < length && name[i] >= '0' && name[i] <= '9'; ++i) {
    // Checked before each digit is added, so even a 32-bit long holds the result: at most
    // 100000000 * 10 + 9 = 1000000009.
    if (pid > 100000000) return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  if (i == prefix || name[i] != '-' || i + 1 >= length - suffix) return 0;
  for (size_t j = i + 1; j < length - suffix; ++j) {
    char c = name[j];
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    if (!hex) return 0;
  }
  return pid;
}

}  // namespace garnovik
