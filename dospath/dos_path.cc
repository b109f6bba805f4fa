#include "dospath/dos_path.h"

#include "platform/file_system.h"

namespace garnovik {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

// The first entry in byte order of names that equals name without regard to
// case and passes the test; empty when none does.
template <typename Test>
std::optional<std::string> firstCaseInsensitiveMatch(const std::string& dir, std::string_view name,
                                                     Test test) {
  std::vector<std::string> names;
  if (!listNames(dir, names)) return std::nullopt;
  const std::string* best = nullptr;
  for (const std::string& entry : names) {
    if (!equalsIgnoringAsciiCase(entry, name)) continue;
    if (best != nullptr && !(entry < *best)) continue;
    if (!test(joinPath(dir, entry))) continue;
    best = &entry;
  }
  if (best == nullptr) return std::nullopt;
  return joinPath(dir, *best);
}

}  // namespace

std::optional<std::string> findEntry(const std::string& dir, std::string_view name,
                                     EntryKind kind) {
  if (name.empty()) return std::nullopt;
  std::string exact = joinPath(dir, name);
  if (isEntryOfKind(exact, kind)) return exact;
  return firstCaseInsensitiveMatch(dir, name,
                                   [kind](const std::string& p) { return isEntryOfKind(p, kind); });
}

bool openHomeNodeFile(InputFile& file, const char* dosName, const std::string& displayName) {
  std::optional<std::string> path = findEntry(".", dosName, EntryKind::kRegularFile);
  return path && openInput(file, *path, displayName);
}

DosPath splitDosPath(std::string_view dosPath) {
  DosPath result;
  size_t i = 0;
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
      if (!result.components.empty()) {
        result.components.pop_back();
      } else if (!result.absolute) {
        ++result.parentSteps;  // an absolute path's ".." stays at the root
      }
      continue;
    }
    result.components.emplace_back(component);
  }
  return result;
}

std::string climbFrom(const std::string& dir, int parentSteps, const std::string& floor) {
  std::string at = dir;
  for (int i = 0; i < parentSteps && at != floor; ++i) {
    std::optional<std::string> up = parentDirectory(at);
    if (!up) break;
    at = *up;
  }
  return at;
}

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

LocatedFile locateDosFile(std::string_view dosPath, const std::string& cwd) {
  LocatedFile located;
  DosPath split = splitDosPath(dosPath);
  if (split.endsInSeparator) return located;
  if (!split.absolute) {
    // No drive root is known while the catalogue is being found.
    std::string start = climbFrom(cwd, split.parentSteps, std::string());
    if (std::optional<std::string> path = resolveUnder(start, split.components)) {
      located.found = true;
      located.path = *path;
    }
    return located;
  }
  if (kDosPathsAreNative) {
    // Where DOS paths are the system's own, the path is first taken as written.
    std::string root = nativeDriveRoot(dosPath, cwd);
    if (std::optional<std::string> path = resolveUnder(root, split.components)) {
      located.found = true;
      located.path = *path;
      located.driveRoot = root;
      return located;
    }
  }
  std::optional<std::string> root = cwd;
  while (root) {
    if (std::optional<std::string> path = resolveUnder(*root, split.components)) {
      located.found = true;
      located.path = *path;
      located.driveRoot = *root;
      return located;
    }
    root = parentDirectory(*root);
  }
  return located;
}

OutputLocation locateDosOutput(std::string_view dosPath, const std::string& cwd,
                               const std::string& driveRoot) {
  OutputLocation location;
  size_t first = dosPath.find_first_not_of(" \t");
  if (first == std::string_view::npos) return location;
  size_t last = dosPath.find_last_not_of(" \t");
  DosPath split = splitDosPath(dosPath.substr(first, last - first + 1));
  if (split.endsInSeparator || split.components.empty()) return location;

  std::string dir = split.absolute ? (driveRoot.empty() ? cwd : driveRoot)
                                   : climbFrom(cwd, split.parentSteps, driveRoot);
  for (size_t i = 0; i + 1 < split.components.size(); ++i) {
    std::optional<std::string> next = findEntry(dir, split.components[i], EntryKind::kDirectory);
    if (!next) return location;
    dir = *next;
  }
  const std::string& name = split.components.back();
  if (std::optional<std::string> file = findEntry(dir, name, EntryKind::kRegularFile)) {
    location.status = OutputStatus::kExisting;
    location.path = *file;
    return location;
  }
  // No regular file: a directory, a link pointing nowhere or anything else
  // under this name (in any case) keeps us from creating it.
  if (entryExists(joinPath(dir, name)) ||
      firstCaseInsensitiveMatch(dir, name, [](const std::string& p) { return entryExists(p); })) {
    return location;
  }
  location.status = OutputStatus::kNew;
  location.path = joinPath(dir, name);
  return location;
}

}  // namespace garnovik
