/*
 * Maps DOS paths onto a file system whose names may differ in case. splitDosPath cuts a path into
 * components, and findEntry looks a component up, taking the exact spelling before one that
 * differs only in ASCII case. locateDosFile resolves a file to read and, for an absolute path,
 * reports the folder that served as the drive's root. locateDosOutput accepts such a folder as
 * driveRoot, so an absolute output path can land in the same tree. Both return their result as
 * constructed when nothing suits.
 */
#include "platform/dos_path.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace garnovik {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Folds only A to Z, whatever the locale, so bytes above 127 must match exactly.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

std::string joinPath(const std::string& dir, std::string_view name) {
  if (dir.empty() || dir == ".") return std::string(name);
  std::string path = dir;
  if (path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

// stat follows links, so a link to a regular file counts as one, while a link pointing nowhere has
// no kind.
bool hasKind(const std::string& path, EntryKind kind) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return kind == EntryKind::kDirectory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// lstat looks at the entry itself, so a link pointing nowhere still exists here.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// The first entry in byte order of names that equals name without regard to
// case and passes the test; empty when none does.
template <typename Test>
std::optional<std::string> firstCaseInsensitiveMatch(const std::string& dir, std::string_view name,
                                                     Test test) {
  std::unique_ptr<DIR, DirCloser> d(::opendir(dir.empty() ? "." : dir.c_str()));
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = ::readdir(d.get())) {
    std::string_view entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    if (!equalsIgnoringAsciiCase(entry, name)) continue;
    // readdir promises no order, so the smallest name is kept to make the choice repeatable:
    // DATA.TXT wins over data.txt.
    if (best && !(entry < std::string_view(*best))) continue;
    if (!test(joinPath(dir, entry))) continue;
    best = std::string(entry);
  }
  if (!best) return std::nullopt;
  return joinPath(dir, *best);
}

}  // namespace

std::optional<std::string> findEntry(const std::string& dir, std::string_view name,
                                     EntryKind kind) {
  // An empty name would join to the folder's own path and match as a directory.
  if (name.empty()) return std::nullopt;
  std::string exact = joinPath(dir, name);
  if (hasKind(exact, kind)) return exact;
  return firstCaseInsensitiveMatch(dir, name,
                                   [kind](const std::string& p) { return hasKind(p, kind); });
}

DosPath splitDosPath(std::string_view dosPath) {
  DosPath result;
  size_t i = 0;
  // The drive letter is dropped: C:\WC\X gives WC and X, absolute, while C:X gives X, relative.
  if (dosPath.size() >= 2 && isAsciiLetter(dosPath[0]) && dosPath[1] == ':') i = 2;
  result.absolute = i < dosPath.size() && isSeparator(dosPath[i]);
  result.endsInSeparator = !dosPath.empty() && isSeparator(dosPath.back());
  while (i < dosPath.size()) {
    size_t start = i;
    while (i < dosPath.size() && !isSeparator(dosPath[i])) ++i;
    std::string_view component = dosPath.substr(start, i - start);
    if (i < dosPath.size()) ++i;  // the separator
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      // At the top there is nothing to remove, so ".." is dropped and the components cannot climb
      // above the starting folder.
      if (!result.components.empty()) result.components.pop_back();
      continue;
    }
    result.components.emplace_back(component);
  }
  return result;
}

// Every component but the last must be a directory and the last a regular file. Each step goes on
// from the spelling found on disk, and there is no going back to try another match.
std::optional<std::string> resolveUnder(const std::string& root,
                                        const std::vector<std::string>& components) {
  if (components.empty()) return std::nullopt;
  std::string path = root;
  for (size_t i = 0; i < components.size(); ++i) {
    bool last = i + 1 == components.size();
    std::optional<std::string> next =
        findEntry(path, components[i], last ? EntryKind::kRegularFile : EntryKind::kDirectory);
    if (!next) return std::nullopt;
    path = *next;
  }
  return path;
}

std::string currentDirectory() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return ".";
  return buffer;
}

LocatedFile locateDosFile(std::string_view dosPath, const std::string& cwd) {
  LocatedFile located;
  DosPath split = splitDosPath(dosPath);
  if (split.endsInSeparator) return located;
  if (!split.absolute) {
    if (std::optional<std::string> path = resolveUnder(cwd, split.components)) {
      located.found = true;
      located.path = *path;
    }
    return located;
  }
  // The drive's root is unknown, so the current directory and then each folder above it is tried.
  // With cwd /srv/wc/node, \WC\X is looked up under /srv/wc/node, /srv/wc, /srv and /, and the
  // nearest success wins.
  std::string root = cwd;
  for (;;) {
    if (std::optional<std::string> path = resolveUnder(root, split.components)) {
      located.found = true;
      located.path = *path;
      located.driveRoot = root;
      return located;
    }
    if (root == "/" || root.empty()) return located;
    size_t slash = root.find_last_of('/');
    if (slash == std::string::npos) return located;
    // A slash at position 0 means the parent is the root, where substr would give an empty string.
    root = slash == 0 ? "/" : root.substr(0, slash);
  }
}

OutputLocation locateDosOutput(std::string_view dosPath, const std::string& cwd,
                               const std::string& driveRoot) {
  OutputLocation location;
  size_t first = dosPath.find_first_not_of(" \t");
  if (first == std::string_view::npos) return location;
  size_t last = dosPath.find_last_not_of(" \t");
  DosPath split = splitDosPath(dosPath.substr(first, last - first + 1));
  if (split.endsInSeparator || split.components.empty()) return location;

  std::string dir = split.absolute && !driveRoot.empty() ? driveRoot : cwd;
  // Only the folders before the last component are looked up here; they must already exist, as
  // none is created.
  for (size_t i = 0; i + 1 < split.components.size(); ++i) {
    std::optional<std::string> next = findEntry(dir, split.components[i], EntryKind::kDirectory);
    if (!next) return location;
    dir = *next;
  }
  const std::string& name = split.components.back();
  if (std::optional<std::string> file = findEntry(dir, name, EntryKind::kRegularFile)) {
    char real[PATH_MAX];
    // The real path has its links resolved, so the result names the file itself and not a link to
    // it.
    if (::realpath(file->c_str(), real) == nullptr) return location;
    location.status = OutputStatus::kExisting;
    location.path = real;
    return location;
  }
  // No regular file: a directory, a link pointing nowhere or anything else
  // under this name (in any case) keeps us from creating it.
  if (exists(joinPath(dir, name)) ||
      firstCaseInsensitiveMatch(dir, name, [](const std::string& p) { return exists(p); })) {
    return location;
  }
  location.status = OutputStatus::kNew;
  location.path = joinPath(dir, name);
  return location;
}

}  // namespace garnovik
