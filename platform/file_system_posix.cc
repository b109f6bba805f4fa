#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/messages.h"
#include "platform/file_system.h"
#include "platform/path_walk_posix.h"
#include "platform/trust_posix.h"

namespace garnovik {

const bool kDosPathsAreNative = false;
const int kErrorNotFound = ENOENT;
const int kErrorIsDirectory = EISDIR;
const int kErrorNotDirectory = ENOTDIR;

int lastSystemError() { return errno; }

std::string errorText(int code) {
  if (const char* own = ownReasonText(code)) return own;
  return std::strerror(code);
}

namespace {

// Opens the folder at path (relative to the run's folder, or absolute) one
// component at a time, links followed as stat follows them, so that a path
// longer than PATH_MAX still resolves. -1 with errno set when it cannot.
int openFolder(const std::string& path) {
  int dir = path.size() > 0 && path[0] == '/' ? openRoot() : openRunFolder();
  size_t at = 0;
  while (dir >= 0 && at < path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(at, end - at);
    at = end + 1;
    if (component.empty() || component == ".") continue;
    int next = ::openat(dir, component.c_str(), kFolderOnly | O_DIRECTORY | O_CLOEXEC);
    int error = errno;
    ::close(dir);
    errno = error;
    dir = next;
  }
  return dir;
}

// The folder holding path's last component ("" for the run's, "/" for the
// root), and that component.
struct LastComponent {
  std::string folder;
  std::string name;
};

LastComponent lastComponent(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {std::string(), path};
  return {slash == 0 ? std::string(1, '/') : path.substr(0, slash), path.substr(slash + 1)};
}

// The folder holding path's last component, open, and that component.
struct Split {
  int dir = -1;
  std::string name;
  Split(const Split&) = delete;
  Split& operator=(const Split&) = delete;
  explicit Split(const std::string& path) {
    const LastComponent last = lastComponent(path);
    name = last.name;
    dir = openFolder(last.folder);
#if !GARNOVIK_HAVE_O_PATH
    // A folder that may be searched but not opened (a drop box, where the
    // system cannot open a folder only to search it): its entry is looked
    // at by name from the folder's parent.
    if (dir < 0 && errno == EACCES && !name.empty()) {
      const LastComponent folder = lastComponent(last.folder);
      if (folder.name.empty() || folder.name == "." || folder.name == "..") return;
      int up = openFolder(folder.folder);
      if (up < 0) {
        errno = EACCES;
        return;
      }
      dir = up;
      name = folder.name + "/" + name;
    }
#endif
  }
  ~Split() {
    if (dir >= 0) ::close(dir);
  }
};

}  // namespace

void holdRunFolder() { holdRunFolderDescriptor(); }

int entryKindError(const std::string& path, EntryKind kind) {
  Split split(path);
  if (split.dir < 0) return errno;
  struct stat st;
  if (::fstatat(split.dir, split.name.empty() ? "." : split.name.c_str(), &st, 0) != 0) {
    return errno;
  }
  if (kind == EntryKind::kDirectory) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (S_ISREG(st.st_mode)) return 0;
  return S_ISDIR(st.st_mode) ? EISDIR : kReasonNotRegularFile;
}

bool isEntryOfKind(const std::string& path, EntryKind kind) {
  return entryKindError(path, kind) == 0;
}

bool isTrustedIn(const std::string& dir, std::string_view name) {
  int folder = openFolder(dir == "." ? std::string() : dir);
  if (folder < 0) return false;
  struct stat folderSt;
  struct stat entrySt;
  bool trusted = ::fstat(folder, &folderSt) == 0 &&
                 ::fstatat(folder, std::string(name).c_str(), &entrySt, AT_SYMLINK_NOFOLLOW) == 0 &&
                 isTrustedEntry(folderSt, entrySt);
  ::close(folder);
  return trusted;
}

bool isTrustedFolder(const std::string& path) {
  int folder = openFolder(path);
  if (folder < 0) return false;
  int up = ::openat(folder, "..", kFolderOnly | O_DIRECTORY | O_CLOEXEC);
  struct stat here;
  struct stat above;
  bool trusted = up >= 0 && ::fstat(folder, &here) == 0 && ::fstat(up, &above) == 0 &&
                 isTrustedDriveFolder(above, here);
  ::close(folder);
  if (up >= 0) ::close(up);
  return trusted;
}

bool entryExists(const std::string& path) {
  Split split(path);
  struct stat st;
  return split.dir >= 0 && !split.name.empty() &&
         ::fstatat(split.dir, split.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Read with opendir, whose own open the system-call fault injector does not
// see: a relative path is resolved from the process's current directory,
// which the program never changes, so it is the held run folder. A path
// longer than PATH_MAX cannot be listed; its names are then taken as written.
bool listNames(const std::string& dir, std::vector<std::string>& names) {
  // Closed however the listing ends, memory running out included.
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
  if (d == nullptr) return false;
  while (dirent* e = ::readdir(d.get())) {
    std::string_view name(e->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return true;
}

// The run's folder itself: every path is relative to it, never rebuilt from
// its name.
std::string currentDirectory() { return std::string(); }

std::string joinPath(const std::string& dir, std::string_view name) {
  if (dir.empty() || dir == ".") return std::string(name);
  std::string path = dir;
  if (path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

std::optional<std::string> parentDirectory(const std::string& path) {
  if (path.empty() || path[0] != '/') {
    // A folder above the run's: one more "..", unless it is the file
    // system's root already.
    int folder = openFolder(path);
    if (folder < 0) return std::nullopt;
    int up = ::openat(folder, "..", kFolderOnly | O_DIRECTORY | O_CLOEXEC);
    struct stat here;
    struct stat above;
    bool root = up >= 0 && ::fstat(folder, &here) == 0 && ::fstat(up, &above) == 0 &&
                here.st_dev == above.st_dev && here.st_ino == above.st_ino;
    ::close(folder);
    if (up >= 0) ::close(up);
    if (up < 0 || root) return std::nullopt;
    return joinPath(path, "..");
  }
  if (path == "/") return std::nullopt;
  return lastComponent(path).folder;
}

std::string nativeDriveRoot(std::string_view, const std::string&) { return "/"; }

}  // namespace garnovik
