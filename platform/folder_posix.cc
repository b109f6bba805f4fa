#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/messages.h"
#include "platform/folder.h"
#include "platform/trust_posix.h"

// A catalogue may pass 2 GiB: the build sets 64-bit offsets everywhere.
static_assert(sizeof(off_t) >= 8, "64-bit file offsets (_FILE_OFFSET_BITS=64)");

namespace garnovik {
namespace {

// How a folder is opened only to reach what is in it: with O_PATH (Linux),
// which needs no permission on the folder itself; else O_SEARCH or O_EXEC
// where the system has them; else for reading.
#if GARNOVIK_HAVE_O_PATH
constexpr int kFolderOnly = O_PATH;
#elif defined(O_SEARCH)
constexpr int kFolderOnly = O_SEARCH;
#elif defined(O_EXEC)
constexpr int kFolderOnly = O_EXEC;
#else
constexpr int kFolderOnly = O_RDONLY;
#endif

int gRunFolder = -1;

int fdOf(const Folder& folder) { return static_cast<int>(folder.handle); }

int take(Folder& folder, int fd, std::string through = std::string()) {
  if (fd < 0) return errno;
  folder = Folder();
  folder.handle = fd;
  folder.through = std::move(through);
  return 0;
}

// The entry's name as the system calls take it from the folder's descriptor.
std::string nameIn(const Folder& folder, const std::string& name) {
  return folder.through.empty() ? name : folder.through + name;
}

// "." for the folder itself.
const char* self(const Folder& folder, std::string& spelled) {
  if (folder.through.empty()) return ".";
  spelled.assign(folder.through, 0, folder.through.size() - 1);
  return spelled.c_str();
}

void describe(const struct stat& st, EntryStatus& status) {
  status.type = S_ISREG(st.st_mode)   ? EntryKind::kRegular
                : S_ISDIR(st.st_mode) ? EntryKind::kDirectory
                : S_ISLNK(st.st_mode) ? EntryKind::kLink
                                      : EntryKind::kOther;
  status.facts = factsOf(st);
  status.owner = static_cast<long long>(st.st_uid);
  status.group = static_cast<long long>(st.st_gid);
  status.mode = static_cast<unsigned>(st.st_mode & 07777);
  status.identity.volume = static_cast<uint64_t>(st.st_dev);
  status.identity.index = static_cast<uint64_t>(st.st_ino);
  status.links = static_cast<unsigned long long>(st.st_nlink);
  status.modified = static_cast<long long>(st.st_mtime);
}

bool isEntry(const struct stat& st, const EntryStatus& seen) {
  return static_cast<uint64_t>(st.st_dev) == seen.identity.volume &&
         static_cast<uint64_t>(st.st_ino) == seen.identity.index;
}

// 0 when the entry is a regular file and, when seen is given, that entry.
int readableError(const struct stat& st, const EntryStatus* seen) {
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : kReasonNotRegularFile;
  return seen != nullptr && !isEntry(st, *seen) ? ENOENT : 0;
}

}  // namespace

void closeFolderHandle(intptr_t handle) {
  if (handle >= 0) ::close(static_cast<int>(handle));
}

int runFolderDescriptor() { return gRunFolder >= 0 ? gRunFolder : AT_FDCWD; }

void holdRunFolder() {
  if (gRunFolder < 0) gRunFolder = ::open(".", kFolderOnly | O_DIRECTORY | O_CLOEXEC);
}

int openRunFolder(Folder& folder) {
  if (gRunFolder >= 0) return take(folder, ::fcntl(gRunFolder, F_DUPFD_CLOEXEC, 0));
  return take(folder, ::open(".", kFolderOnly | O_DIRECTORY | O_CLOEXEC));
}

int openRootFolder(Folder& folder, std::string_view) {
  return take(folder, ::open("/", kFolderOnly | O_DIRECTORY | O_CLOEXEC));
}

int copyFolder(const Folder& from, Folder& to) {
  return take(to, ::fcntl(fdOf(from), F_DUPFD_CLOEXEC, 0), from.through);
}

int openParentFolder(const Folder& folder, Folder& parent) {
  if (!folder.through.empty()) {
    // Held through its parent: that is the descriptor itself.
    return take(parent, ::fcntl(fdOf(folder), F_DUPFD_CLOEXEC, 0));
  }
  Folder up;
  if (int error = take(up, ::openat(fdOf(folder), "..", kFolderOnly | O_DIRECTORY | O_CLOEXEC))) {
    return error;
  }
  if (sameFolder(folder, up)) return ENOENT;  // the file system's root
  parent = std::move(up);
  return 0;
}

bool sameFolder(const Folder& a, const Folder& b) {
  EntryStatus sa;
  EntryStatus sb;
  return statFolder(a, sa) == 0 && statFolder(b, sb) == 0 && a.through == b.through &&
         sa.identity == sb.identity;
}

int statFolder(const Folder& folder, EntryStatus& status) {
  struct stat st;
  std::string spelled;
  if (::fstatat(fdOf(folder), self(folder, spelled), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  describe(st, status);
  return 0;
}

int statAt(const Folder& folder, const std::string& name, EntryStatus& status) {
  struct stat st;
  if (::fstatat(fdOf(folder), nameIn(folder, name).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno;
  }
  describe(st, status);
  return 0;
}

int openFolderAt(const Folder& folder, const std::string& name, const EntryStatus& seen,
                 Folder& opened, bool throughParent) {
  Folder next;
  int error = take(next, ::openat(fdOf(folder), nameIn(folder, name).c_str(),
                                  kFolderOnly | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (error == EACCES && throughParent && folder.through.empty()) {
    // May be searched but not opened: held through the folder above it.
    if (int copied = copyFolder(folder, opened)) return copied;
    opened.through = name + "/";
    return 0;
  }
  if (error != 0) return error;
  struct stat st;
  if (::fstat(fdOf(next), &st) != 0) return errno;
  // Swapped since it was looked at: the walk does not go on into another.
  if (!isEntry(st, seen)) return kReasonUntrustedFolder;
  opened = std::move(next);
  return 0;
}

int readLinkAt(const Folder& folder, const std::string& name, std::string& text) {
  // Through a folder the run cannot hold, a link's target would be walked
  // from a folder it does not hold: not followed.
  if (!folder.through.empty()) return EACCES;
  char target[PATH_MAX];
  ssize_t n = ::readlinkat(fdOf(folder), nameIn(folder, name).c_str(), target, sizeof target);
  if (n < 0) return errno;
  if (n == 0 || static_cast<size_t>(n) >= sizeof target) return ENAMETOOLONG;
  text.assign(target, static_cast<size_t>(n));
  return 0;
}

int listFolder(const Folder& folder, std::vector<std::string>& names) {
  std::string spelled;
  int fd = ::openat(fdOf(folder), self(folder, spelled), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  // Closed however the listing ends, memory running out included.
  std::unique_ptr<DIR, int (*)(DIR*)> d(::fdopendir(fd), ::closedir);
  if (d == nullptr) {
    int error = errno;
    ::close(fd);
    return error;
  }
  while (dirent* e = ::readdir(d.get())) {
    std::string_view name(e->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return 0;
}

int openForReadingAt(const Folder& folder, const std::string& name, const EntryStatus* seen,
                     InputFile& file) {
  closeInput(file);
  const std::string path = nameIn(folder, name);
  int fd = -1;
#if GARNOVIK_HAVE_O_PATH
  // The entry held first and looked at, then reopened for reading: what is
  // opened is what was looked at, and a FIFO swapped in is never opened
  // (which would release its writer).
  {
    const int held = ::openat(fdOf(folder), path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (held < 0) return errno;
    struct stat st;
    int error = ::fstat(held, &st) == 0 ? readableError(st, seen) : errno;
    if (error == 0) {
      char proc[64];
      std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", held);
      do {
        fd = ::open(proc, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      } while (fd < 0 && errno == EINTR);
      if (fd < 0 && errno != ENOENT) error = errno;
    }
    ::close(held);
    if (error != 0) return error;
  }
#endif
  // Where the entry cannot be held (or /proc is not there): by name, without
  // following a link or waiting.
  if (fd < 0) {
    do {
      fd = ::openat(fdOf(folder), path.c_str(),
                    O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
  }
  if (fd < 0) return errno;
  struct stat st;
  int error = ::fstat(fd, &st) == 0 ? readableError(st, seen) : errno;
  if (error == 0) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
  }
  if (error != 0) {
    ::close(fd);
    return error;
  }
  file.identity.volume = static_cast<uint64_t>(st.st_dev);
  file.identity.index = static_cast<uint64_t>(st.st_ino);
  const EntryFacts facts = factsOfOpen(fd, st);
  file.owner = facts.owner;
  file.group = facts.group;
  file.mode = facts.mode;
  file.extendedAcl = facts.extendedAcl;
  file.handle = fd;
  return 0;
}

long long runUserId() { return static_cast<long long>(::geteuid()); }

}  // namespace garnovik
