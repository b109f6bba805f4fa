/*
 * Decides trust purely from the mode bits and owners in stat results the caller supplies.
 */
#include "platform/trust_posix.h"

#include <unistd.h>

namespace garnovik {

bool isSharedFolder(const struct stat& folder) {
  return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool isTrustedEntry(const struct stat& folder, const struct stat& entry) {
  if (!isSharedFolder(folder)) return true;
  return entry.st_uid == 0 || entry.st_uid == ::geteuid() || entry.st_uid == folder.st_uid;
}

bool isTrustedListingLink(const struct stat& folder, const struct stat& link) {
  // Tested before the folder's mode, so root refuses another user's link even in a 0755 folder.
  if (::geteuid() == 0 && link.st_uid != 0) return false;
  return isTrustedEntry(folder, link);
}

}  // namespace garnovik
