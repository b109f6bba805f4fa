// Linux's own calls; each one where the system's headers have it (the build
// detects them), else the portable way.
#include <fcntl.h>
#include <linux/capability.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#if GARNOVIK_HAVE_GETRANDOM
#include <sys/random.h>
#endif

#include <cerrno>
#include <cstdio>

#include "platform/linux_calls.h"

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

// The capability sets, two words each, through the system call itself (no
// libcap).
bool capabilitySets(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{};
  header.version = _LINUX_CAPABILITY_VERSION_3;
  header.pid = 0;
  return ::syscall(SYS_capget, &header, data) == 0;
}

bool anyAmbient() {
#if defined(PR_CAP_AMBIENT)
  for (int cap = 0; cap < 64; ++cap) {
    int set = ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_IS_SET, cap, 0, 0);
    if (set < 0) break;  // past the last capability this kernel knows
    if (set > 0) return true;
  }
#endif
  return false;
}

}  // namespace

bool holdsCapabilities() {
  __user_cap_data_struct data[2] = {};
  if (!capabilitySets(data)) return true;  // cannot tell: count it as held
  for (const auto& word : data) {
    if (word.permitted != 0 || word.effective != 0) return true;
  }
  return anyAmbient();
}

bool dropCapabilities() {
#if defined(PR_CAP_AMBIENT)
  ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
#endif
  __user_cap_header_struct header{};
  header.version = _LINUX_CAPABILITY_VERSION_3;
  header.pid = 0;
  __user_cap_data_struct data[2] = {};
  ::syscall(SYS_capset, &header, data);
  return !holdsCapabilities();
}

bool markUndumpable() { return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0; }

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

bool processIds(ProcessIds& ids) {
  uid_t u[3];
  gid_t g[3];
  if (::getresuid(&u[0], &u[1], &u[2]) != 0 || ::getresgid(&g[0], &g[1], &g[2]) != 0) return false;
  for (int i = 0; i < 3; ++i) {
    ids.user[i] = static_cast<long long>(u[i]);
    ids.group[i] = static_cast<long long>(g[i]);
  }
  return true;
}

}  // namespace garnovik
