#include "dospath/dos_path.h"

#include "core/dos_text.h"
#include "core/messages.h"
#include "platform/file_system.h"
#include "platform/identity.h"

namespace garnovik {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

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

// The components from index from on, joined to shown as the system joins them.
std::string shownRest(std::string shown, const std::vector<std::string>& components, size_t from) {
  for (size_t i = from; i < components.size(); ++i) shown = joinPath(shown, components[i]);
  return shown;
}

}  // namespace

Lookup lookUpEntry(const std::string& dir, const std::string& shownDir, std::string_view name,
                   EntryKind kind, LookupTrust trust, bool dirTrusted) {
  Lookup result;
  result.shown = joinPath(shownDir, name);
  if (name.empty()) {
    result.error = kErrorNotFound;
    return result;
  }
  auto take = [&](std::string_view entry, bool trusted) {
    result.found = true;
    result.path = joinPath(dir, entry);
    result.shown = joinPath(shownDir, entry);
    result.trusted = trusted;
    return result;
  };
  const std::string exact = joinPath(dir, name);
  const int exactError = entryKindError(exact, kind);
  const bool exactTrusted = exactError == 0 && dirTrusted && isTrustedIn(dir, name);
  if (exactTrusted) return take(name, true);
  // The first trusted and the first untrusted match in byte order of names;
  // the first one of another kind tells why, when there is none.
  std::vector<std::string> names;
  const std::string* trustedMatch = nullptr;
  const std::string* untrustedMatch = nullptr;
  const std::string* other = nullptr;
  int otherError = 0;
  if (listNames(dir, names)) {
    for (const std::string& entry : names) {
      if (!equalsIgnoringAsciiCase(entry, name) || entry == name) continue;
      int error = entryKindError(joinPath(dir, entry), kind);
      if (error != 0) {
        if (other == nullptr || entry < *other) {
          other = &entry;
          otherError = error;
        }
        continue;
      }
      const std::string*& slot =
          dirTrusted && isTrustedIn(dir, entry) ? trustedMatch : untrustedMatch;
      if (slot == nullptr || entry < *slot) slot = &entry;
    }
  }
  if (trustedMatch != nullptr) return take(*trustedMatch, true);
  const bool untrustedFound = exactError == 0 || untrustedMatch != nullptr;
  if (trust == LookupTrust::kPreferTrusted) {
    if (exactError == 0) return take(name, false);
    if (untrustedMatch != nullptr) return take(*untrustedMatch, false);
  }
  if (untrustedFound) {
    result.error = kind == EntryKind::kDirectory ? kReasonUntrustedFolder : kReasonOthersFile;
  } else if (exactError != kErrorNotFound || other == nullptr) {
    result.error = exactError;
  } else {
    result.error = otherError;
    result.shown = joinPath(shownDir, *other);
  }
  return result;
}

bool openHomeNodeFile(InputFile& file, const char* dosName, const std::string& displayName,
                      LookupTrust trust) {
  Lookup found = lookUpEntry(".", std::string(), dosName, EntryKind::kRegularFile, trust);
  if (!found.found) {
    file.displayName = displayName;
    file.shownPath = found.shown;
    file.error = found.error;
    return false;
  }
  return openInput(file, found.path, displayName, found.shown);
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

std::string climbFrom(const std::string& dir, int parentSteps,
                      const std::optional<std::string>& floor, int* climbed) {
  std::string at = dir;
  int steps = 0;
  for (; steps < parentSteps && at != floor; ++steps) {
    std::optional<std::string> up = parentDirectory(at);
    if (!up) break;
    at = *up;
  }
  if (climbed != nullptr) *climbed = steps;
  return at;
}

std::string shownAncestor(int levels) {
  std::string shown;
  for (int i = 0; i < levels; ++i) shown = joinPath(shown, "..");
  return shown;
}

Lookup resolveUnder(const std::string& root, const std::string& shownRoot,
                    const std::vector<std::string>& components, bool rootTrusted) {
  Lookup result;
  if (components.empty()) {
    result.shown = shownRoot;
    result.error = kReasonNamesFolder;
    return result;
  }
  std::string path = root;
  std::string shown = shownRoot;
  bool trusted = rootTrusted;  // every folder so far
  for (size_t i = 0; i < components.size(); ++i) {
    bool last = i + 1 == components.size();
    Lookup step = lookUpEntry(path, shown, components[i],
                              last ? EntryKind::kRegularFile : EntryKind::kDirectory,
                              LookupTrust::kPreferTrusted, trusted);
    if (!last) trusted = step.trusted;
    if (!step.found) {
      result.shown = shownRest(step.shown, components, i + 1);
      result.error = step.error;
      result.matched = i;
      return result;
    }
    path = std::move(step.path);
    shown = std::move(step.shown);
  }
  result.found = true;
  result.path = std::move(path);
  result.shown = std::move(shown);
  result.matched = components.size();
  result.trusted = trusted;
  return result;
}

namespace {

void takeLookup(LocatedFile& located, const Lookup& lookup) {
  located.found = lookup.found;
  located.path = lookup.path;
  located.shown = lookup.shown;
  located.error = lookup.error;
}

}  // namespace

LocatedFile locateDosFile(std::string_view dosPath, const std::string& cwd) {
  LocatedFile located;
  DosPath split = splitDosPath(dosPath);
  if (split.endsInSeparator) {
    located.shown = shownRest(split.absolute ? std::string() : shownAncestor(split.parentSteps),
                              split.components, 0);
    located.error = kReasonNamesFolder;
    return located;
  }
  if (!split.absolute) {
    // No drive root is known while the catalogue is being found.
    int climbed = 0;
    std::string start = climbFrom(cwd, split.parentSteps, std::nullopt, &climbed);
    takeLookup(located, resolveUnder(start, shownAncestor(climbed), split.components, true));
    return located;
  }
  Lookup best;  // the try that got furthest, for the reason
  bool tried = false;
  // The nearest root under which the file lies only through folders of
  // others, and the nearest one that is itself reached through folders of
  // others: each taken only when no better one is found.
  LocatedFile otherFolders;
  LocatedFile othersRoot;
  auto tryRoot = [&](const std::string& root, const std::string& shownRoot, bool rootTrusted) {
    Lookup lookup = resolveUnder(root, shownRoot, split.components, rootTrusted);
    // A run that stays root takes the nearest root under which the file
    // exists at all, and reads it only when root holds it.
    if (lookup.found && runStaysRoot()) {
      takeLookup(located, lookup);
      located.driveRoot = root;
      located.shownDriveRoot = shownRoot;
      located.untrustedRoot = !rootTrusted;
      return true;
    }
    if (lookup.found) {
      LocatedFile& into = lookup.trusted ? located : rootTrusted ? otherFolders : othersRoot;
      if (!into.found) {
        takeLookup(into, lookup);
        into.driveRoot = root;
        into.shownDriveRoot = shownRoot;
        into.untrustedRoot = !rootTrusted;
      }
      return lookup.trusted;
    }
    if (!tried || lookup.matched > best.matched) best = std::move(lookup);
    tried = true;
    return false;
  };
  if (kDosPathsAreNative) {
    // Where DOS paths are the system's own, the path is first taken as written.
    std::string root = nativeDriveRoot(dosPath, cwd);
    if (tryRoot(root, root, true)) return located;
  }
  // Each folder above the run's must be trusted for a root at or above it
  // to be reached through trusted folders only.
  bool chainTrusted = true;
  std::optional<std::string> root = cwd;
  for (int level = 0; root; ++level) {
    if (level > 0 && chainTrusted) chainTrusted = isTrustedFolder(*root);
    if (tryRoot(*root, shownAncestor(level), chainTrusted)) return located;
    root = parentDirectory(*root);
  }
  if (otherFolders.found) return otherFolders;
  if (othersRoot.found) return othersRoot;
  takeLookup(located, best);
  return located;
}

OutputLocation locateDosOutput(std::string_view dosPath, const std::string& cwd,
                               const std::optional<std::string>& driveRoot,
                               const std::string& shownDriveRoot, bool untrustedRoot) {
  OutputLocation location;
  size_t first = dosPath.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    location.error = kErrorNotFound;
    return location;
  }
  size_t last = dosPath.find_last_not_of(" \t");
  DosPath split = splitDosPath(dosPath.substr(first, last - first + 1));

  std::string dir;
  std::string shownDir;
  if (split.absolute) {
    dir = driveRoot ? *driveRoot : cwd;
    shownDir = driveRoot ? shownDriveRoot : std::string();
  } else {
    int climbed = 0;
    dir = climbFrom(cwd, split.parentSteps, driveRoot, &climbed);
    shownDir = shownAncestor(climbed);
  }
  if (split.endsInSeparator || split.components.empty()) {
    location.shown = shownRest(shownDir, split.components, 0);
    location.error = kReasonNamesFolder;
    return location;
  }
  if (split.absolute && driveRoot && untrustedRoot) {
    location.shown = shownRest(shownDir, split.components, 0);
    location.error = kReasonUntrustedRoot;
    return location;
  }
  for (size_t i = 0; i + 1 < split.components.size(); ++i) {
    Lookup next = lookUpEntry(dir, shownDir, split.components[i], EntryKind::kDirectory,
                              LookupTrust::kTrustedOnly);
    if (!next.found) {
      location.shown = shownRest(next.shown, split.components, i + 1);
      location.error = next.error;
      return location;
    }
    dir = std::move(next.path);
    shownDir = std::move(next.shown);
  }
  const std::string& name = split.components.back();
  Lookup file = lookUpEntry(dir, shownDir, name, EntryKind::kRegularFile);
  location.shown = file.shown;
  if (file.found) {
    location.status = OutputStatus::kExisting;
    location.path = std::move(file.path);
    return location;
  }
  // No regular file: a directory, a link pointing nowhere or anything else
  // under this name (in any case) keeps us from creating it.
  if (file.error != kErrorNotFound) {
    location.error = file.error;
    return location;
  }
  if (entryExists(joinPath(dir, name))) {
    location.error = kReasonDanglingLink;
    return location;
  }
  if (firstCaseInsensitiveMatch(dir, name, [](const std::string& p) { return entryExists(p); })) {
    location.error = kReasonDanglingLink;
    return location;
  }
  location.status = OutputStatus::kNew;
  location.path = joinPath(dir, name);
  location.shown = joinPath(shownDir, name);
  return location;
}

}  // namespace garnovik
