/*
 * Takes error codes straight from errno and its constants, and words them through ownReasonText
 * first, then strerror.
 */
#include <cerrno>
#include <cstring>

#include "core/messages.h"
#include "platform/system.h"

namespace garnovik {

const bool kDosPathsAreNative = false;
const char kPathSeparator = '/';
const int kErrorNotFound = ENOENT;
const int kErrorIsDirectory = EISDIR;
const int kErrorNotDirectory = ENOTDIR;
const int kErrorLinkLoop = ELOOP;

int lastSystemError() { return errno; }

std::string errorText(int code) {
  // strerror gets only the codes for which ownReasonText returns null.
  if (const char* own = ownReasonText(code)) return own;
  return std::strerror(code);
}

}  // namespace garnovik
