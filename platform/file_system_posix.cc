#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/messages.h"
#include "platform/file_system.h"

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

int entryKindError(const std::string& path, EntryKind kind) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno;
  if (kind == EntryKind::kDirectory) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (S_ISREG(st.st_mode)) return 0;
  return S_ISDIR(st.st_mode) ? EISDIR : kReasonNotRegularFile;
}

bool isEntryOfKind(const std::string& path, EntryKind kind) {
  return entryKindError(path, kind) == 0;
}

bool entryExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

namespace {
struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};
}  // namespace

bool listNames(const std::string& dir, std::vector<std::string>& names) {
  std::unique_ptr<DIR, DirCloser> d(::opendir(dir.empty() ? "." : dir.c_str()));
  if (!d) return false;
  while (dirent* e = ::readdir(d.get())) {
    std::string_view name(e->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return true;
}

std::string currentDirectory() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return ".";
  return buffer;
}

std::string joinPath(const std::string& dir, std::string_view name) {
  if (dir.empty() || dir == ".") return std::string(name);
  std::string path = dir;
  if (path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

std::optional<std::string> parentDirectory(const std::string& path) {
  if (path.empty() || path == "/") return std::nullopt;
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return std::nullopt;
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nativeDriveRoot(std::string_view, const std::string&) { return "/"; }

}  // namespace garnovik
