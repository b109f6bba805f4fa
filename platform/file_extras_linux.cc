// Linux's own calls for the listing's file; each one where the system's
// headers have it (the build detects them), else the portable way.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/xattr.h>
#include <unistd.h>
#if GARNOVIK_HAVE_GETRANDOM
#include <sys/random.h>
#endif

#include <cerrno>
#include <cstdio>

#include "platform/file_extras.h"

namespace garnovik {
namespace {

// How the nameless file will be named, decided before anything is written:
// through /proc, else with AT_EMPTY_PATH, which needs the privilege to read
// any file; when neither can work the file is named from the start.
enum class Naming { kNone, kThroughProc, kEmptyPath };
Naming gNaming = Naming::kNone;

[[maybe_unused]] Naming namingFor(int fd) {
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  if (::access(proc, F_OK) == 0) return Naming::kThroughProc;
#if GARNOVIK_HAVE_AT_EMPTY_PATH
  return ::geteuid() == 0 ? Naming::kEmptyPath : Naming::kNone;
#else
  return Naming::kNone;
#endif
}

}  // namespace

int openNamelessFile(int dirFd) {
#if GARNOVIK_HAVE_O_TMPFILE
  int fd = ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  gNaming = namingFor(fd);
  if (gNaming != Naming::kNone) return fd;
  ::close(fd);
#else
  (void)dirFd;
#endif
  errno = EOPNOTSUPP;
  return -1;
}

bool linkNamelessFile(int fd, int dirFd, const char* name) {
#if GARNOVIK_HAVE_AT_EMPTY_PATH
  if (gNaming == Naming::kEmptyPath) return ::linkat(fd, "", dirFd, name, AT_EMPTY_PATH) == 0;
#endif
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, proc, dirFd, name, AT_SYMLINK_FOLLOW) == 0;
}

bool systemRandomBytes(unsigned char* bytes, size_t n) {
#if GARNOVIK_HAVE_GETRANDOM
  return ::getrandom(bytes, n, 0) == static_cast<ssize_t>(n);
#else
  return ::getentropy(bytes, n) == 0;
#endif
}

void startWriteback(int fd, long long offset, long long size, long long& settled) {
#if GARNOVIK_HAVE_SYNC_FILE_RANGE
  // Errors surface in the final sync.
  ::sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE);
  constexpr long long kInFlight = 4ll << 20;
  const long long upTo = offset + size - kInFlight;
  if (upTo - settled >= kInFlight) {
    ::sync_file_range(fd, settled, upTo - settled,
                      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    settled = upTo;
  }
#else
  (void)fd;
  (void)offset;
  (void)size;
  (void)settled;
#endif
}

namespace {

// The extended attribute name of fd, through /proc where fd is a path
// descriptor; its size (at most size bytes into value), or -1.
ssize_t attributeOf(int fd, const char* name, unsigned char* value, size_t size) {
  ssize_t n = ::fgetxattr(fd, name, value, size);
  if (n >= 0 || errno != EBADF) return n;
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  return ::getxattr(proc, name, value, size);
}

}  // namespace

bool aclGrantsWrite(int fd) {
  if (attributeOf(fd, "system.nfs4_acl", nullptr, 0) >= 0) return true;
  // system.posix_acl_access: a 4-byte version, then entries of a 2-byte
  // tag, a 2-byte permission set and a 4-byte id, little-endian.
  unsigned char acl[4 + 8 * 64];
  ssize_t n = attributeOf(fd, "system.posix_acl_access", acl, sizeof acl);
  if (n < 0 && errno == ERANGE) return true;  // more entries than any plain layout
  constexpr unsigned kNamedUser = 0x02;
  constexpr unsigned kNamedGroup = 0x08;
  constexpr unsigned kWrite = 0x02;
  for (ssize_t at = 4; at + 8 <= n; at += 8) {
    const unsigned tag = acl[at] | acl[at + 1] << 8;
    const unsigned perm = acl[at + 2] | acl[at + 3] << 8;
    if ((tag == kNamedUser || tag == kNamedGroup) && (perm & kWrite) != 0) return true;
  }
  return false;
}

}  // namespace garnovik
