/*
 * Words the codes of GetLastError() through FormatMessageA once ownReasonText has passed on them,
 * and falls back to the bare number.
 */
#include <windows.h>

#include <string>

#include "core/messages.h"
#include "platform/system.h"

namespace garnovik {

const bool kDosPathsAreNative = true;
const char kPathSeparator = '\\';
const int kErrorNotFound = ERROR_FILE_NOT_FOUND;
// Not an ERROR_ constant like the other three, but one of the program's own reasons.
const int kErrorIsDirectory = kReasonIsDirectory;
const int kErrorNotDirectory = ERROR_DIRECTORY;
const int kErrorLinkLoop = ERROR_CANT_RESOLVE_FILENAME;

int lastSystemError() { return static_cast<int>(GetLastError()); }

std::string errorText(int code) {
  if (const char* own = ownReasonText(code)) return own;
  char buffer[512];
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                           buffer, sizeof buffer, nullptr);
  // n is 0 when FormatMessageA fails; text is then empty and the fallback below gives, say,
  // "system error 12345".
  std::string text(buffer, n);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' ||
                           text.back() == '.')) {
    text.pop_back();
  }
  if (text.empty()) text = "system error " + std::to_string(code);
  return text;
}

}  // namespace garnovik
