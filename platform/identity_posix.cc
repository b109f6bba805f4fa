/*
 * Gives up root for the user who owns the configuration or, failing that, the run's folder. The
 * target ids are settled first, then groups, group and user are changed in that order, and the
 * first error skips the remaining changes. A run that is not root returns at once, unchanged.
 */
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"
#include "platform/identity.h"
#include "platform/path_walk_posix.h"

namespace garnovik {

bool actAsOwner(long long configOwner, long long configGroup, const std::string& configName,
                std::string& failure) {
  if (::geteuid() != 0) return true;
  uid_t uid = 0;
  gid_t gid = 0;
  std::string whose;
  // Both 0 (root's) and -1 (unknown) fall through to the folder's owner.
  if (configOwner > 0) {
    uid = static_cast<uid_t>(configOwner);
    gid = static_cast<gid_t>(configGroup);
    whose = "the owner of " + configName;
  } else {
    struct stat folder;
    if (::fstatat(runFolderDescriptor(), ".", &folder, 0) != 0) {
      failure = "cannot tell who owns the run's folder: " + errorText(errno);
      return false;
    }
    if (folder.st_uid == 0) return true;
    uid = folder.st_uid;
    gid = folder.st_gid;
    whose = "the owner of the run's folder";
  }
  errno = 0;
  passwd* entry = ::getpwuid(uid);
  std::string name = entry != nullptr ? entry->pw_name : "user " + std::to_string(uid);
  int error = 0;
  if (entry != nullptr) {
    // The password entry's group replaces the file's, which serves only users without an entry.
    gid = entry->pw_gid;
    if (::initgroups(entry->pw_name, gid) != 0) error = errno;
  } else if (::setgroups(0, nullptr) != 0) {
    error = errno;
  }
  if (error == 0 && ::setgid(gid) != 0) error = errno;
  // The user goes last: once root is given up, the groups can no longer be changed.
  if (error == 0 && ::setuid(uid) != 0) error = errno;
  // Root must be gone for good: no way back to it.
  if (error == 0 && (::geteuid() != uid || ::getuid() != uid || ::setuid(0) == 0)) error = EPERM;
  if (error == 0) return true;
  failure = "cannot act as " + name + " (uid " + std::to_string(uid) + "), " + whose + ": " +
            errorText(error);
  return false;
}

}  // namespace garnovik
