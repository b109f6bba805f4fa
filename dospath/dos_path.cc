#include "dospath/dos_path.h"

#include <utility>

#include "core/dos_text.h"
#include "core/messages.h"
#include "dospath/trust_rules.h"
#include "platform/identity.h"

namespace garnovik {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The components from index from on, joined to shown as the system joins them.
std::string shownRest(std::string shown, const std::vector<std::string>& components, size_t from) {
  for (size_t i = from; i < components.size(); ++i) shown = joinShown(shown, components[i]);
  return shown;
}

// Climbs steps folders above at, stopping at floor when there is one, and at
// the file system's root in any case. How many it climbed.
int climb(Folder& at, int steps, const Folder* floor) {
  int climbed = 0;
  for (; climbed < steps && (floor == nullptr || !sameFolder(at, *floor)); ++climbed) {
    Folder up;
    if (openParentFolder(at, up) != 0) break;
    at = std::move(up);
  }
  return climbed;
}

// Whether the folder is trusted in the folder above it, on the way to a
// drive root: as an entry there, and root's or the run user's own (the file
// system's root is, when nobody else may write it).
bool isTrustedDriveRoot(const Folder& folder) {
  EntryStatus here;
  if (statFolder(folder, here) != 0) return false;
  Folder up;
  EntryStatus above = here;
  const int error = openParentFolder(folder, up);
  if (error == 0 && statFolder(up, above) != 0) return false;
  if (error != 0 && error != kErrorNotFound) return false;
  return isTrustedDriveFolder(above.facts, here.facts, runUserId());
}

}  // namespace

DosPath splitDosPath(std::string_view dosPath) {
  DosPath result;
  size_t i = 0;
  // The drive letter is dropped and does not by itself make a path absolute: "C:\WC" is absolute,
  // "C:WC" is relative.
  if (dosPath.size() >= 2 && isAsciiLetter(dosPath[0]) && dosPath[1] == ':') i = 2;
  result.absolute = i < dosPath.size() && isSeparator(dosPath[i]);
  result.endsInSeparator = !dosPath.empty() && isSeparator(dosPath.back());
  while (i < dosPath.size()) {
    size_t start = i;
    while (i < dosPath.size() && !isSeparator(dosPath[i])) ++i;
    std::string_view component = dosPath.substr(start, i - start);
    if (i < dosPath.size()) ++i;  // the separator
    if (component.empty() || component == ".") continue;
    // Resolved in the text alone, without looking at any folder: "A\..\..\B" adds and removes A,
    // counts one parent step and leaves B.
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

std::string shownAncestor(int levels) {
  std::string shown;
  for (int i = 0; i < levels; ++i) shown = joinShown(shown, "..");
  return shown;
}

bool openWalked(InputFile& file, const Walked& walked, const std::string& displayName) {
  closeInput(file);
  file.displayName = displayName;
  file.shownPath = walked.shown;
  file.foundPath = walked.chosen;
  file.error = walked.error;
  if (file.error == 0 && !walked.exists) file.error = kErrorNotFound;
  if (file.error == 0) file.error = openForReadingAt(walked.folder, walked.name, &walked.entry, file);
  return file.error == 0;
}

bool openNodeFile(InputFile& file, const char* dosName, const std::string& displayName,
                  WalkFor purpose) {
  Folder run;
  Walked walked;
  if (int error = openRunFolder(run)) {
    walked.error = error;
    walked.shown = dosName;
  } else {
    walkDos(run, std::string(), true, {dosName}, purpose, walked);
  }
  return openWalked(file, walked, displayName);
}

bool openHostPath(InputFile& file, const std::string& path, const std::string& displayName) {
  Walked walked;
  walkHostPath(path, walked);
  return openWalked(file, walked, displayName);
}

namespace {

// Where the file lies under one root, taken when no better one was.
void takeRoot(LocatedFile& into, Walked&& walked, const Folder& root, const std::string& shownRoot,
              bool rootTrusted) {
  into.walked = std::move(walked);
  into.hasDriveRoot = copyFolder(root, into.driveRoot) == 0;
  into.shownDriveRoot = shownRoot;
  into.untrustedRoot = !rootTrusted;
}

}  // namespace

LocatedFile locateDosFile(std::string_view dosPath) {
  LocatedFile located;
  DosPath split = splitDosPath(dosPath);
  if (split.endsInSeparator) {
    located.walked.shown = shownRest(
        split.absolute ? std::string() : shownAncestor(split.parentSteps), split.components, 0);
    located.walked.error = kReasonNamesFolder;
    return located;
  }
  Folder run;
  if (int error = openRunFolder(run)) {
    located.walked.shown = shownRest(std::string(), split.components, 0);
    located.walked.error = error;
    return located;
  }
  if (!split.absolute) {
    // No drive root is known while the catalogue is being found.
    const int climbed = climb(run, split.parentSteps, nullptr);
    walkDos(run, shownAncestor(climbed), true, split.components, WalkFor::kInput, located.walked);
    return located;
  }
  Walked best;  // the try that got furthest, for the reason
  bool tried = false;
  // The nearest root under which the file lies only through folders of
  // others, and the nearest one that is itself reached through folders of
  // others: each taken only when no better one is found.
  LocatedFile otherFolders;
  LocatedFile othersRoot;
  auto tryRoot = [&](const Folder& root, const std::string& shownRoot, bool rootTrusted) {
    Walked walked;
    walkDos(root, shownRoot, rootTrusted, split.components, WalkFor::kInput, walked);
    if (walked.matched) {
      // A run that stays root takes the nearest root under which the file
      // exists at all, and reads it only when root holds it.
      const bool trusted = walked.trusted && walked.error == 0;
      LocatedFile& into = runStaysRoot() || trusted ? located
                          : rootTrusted            ? otherFolders
                                                   : othersRoot;
      if (!into.walked.matched) takeRoot(into, std::move(walked), root, shownRoot, rootTrusted);
      return &into == &located;
    }
    if (!tried || walked.matchedComponents > best.matchedComponents) best = std::move(walked);
    tried = true;
    return false;
  };
  if (kDosPathsAreNative) {
    // Where DOS paths are the system's own, the path is first taken as written.
    Folder root;
    if (openRootFolder(root, dosPath) == 0 && tryRoot(root, root.through, true)) return located;
  }
  // Each folder above the run's must be trusted for a root at or above it
  // to be reached through trusted folders only.
  bool chainTrusted = true;
  Folder root = std::move(run);
  for (int level = 0;; ++level) {
    if (level > 0 && chainTrusted) chainTrusted = isTrustedDriveRoot(root);
    if (tryRoot(root, shownAncestor(level), chainTrusted)) return located;
    Folder up;
    if (openParentFolder(root, up) != 0) break;
    root = std::move(up);
  }
  if (otherFolders.walked.matched) return otherFolders;
  if (othersRoot.walked.matched) return othersRoot;
  located.walked = std::move(best);
  return located;
}

Walked locateDosOutput(std::string_view dosPath, const LocatedFile& catalogue) {
  Walked walked;
  size_t first = dosPath.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    walked.error = kErrorNotFound;
    return walked;
  }
  size_t last = dosPath.find_last_not_of(" \t");
  DosPath split = splitDosPath(dosPath.substr(first, last - first + 1));
  const Folder* driveRoot = catalogue.hasDriveRoot ? &catalogue.driveRoot : nullptr;
  Folder start;
  std::string shownStart;
  int error = 0;
  if (split.absolute && driveRoot != nullptr) {
    error = copyFolder(*driveRoot, start);
    shownStart = catalogue.shownDriveRoot;
  } else {
    error = openRunFolder(start);
    if (error == 0 && !split.absolute) {
      shownStart = shownAncestor(climb(start, split.parentSteps, driveRoot));
    }
  }
  if (split.endsInSeparator || split.components.empty()) {
    error = kReasonNamesFolder;
  } else if (split.absolute && driveRoot != nullptr && catalogue.untrustedRoot) {
    error = kReasonUntrustedRoot;
  }
  if (error != 0) {
    walked.shown = shownRest(shownStart, split.components, 0);
    walked.error = error;
    return walked;
  }
  walkDos(start, shownStart, true, split.components, WalkFor::kListing, walked);
  return walked;
}

bool settleIdentity(IdentityOutcome& outcome) {
  prepareIdentity();
  const Privilege privilege = runPrivilege();
  if (!privilege.privileged) {
    setRunStaysRoot(false);
    return true;
  }
  if (!privilege.realUserIsRoot) {
    setRunStaysRoot(false);
    return actAsRealUser(outcome);
  }
  EntryFacts folder;
  if (int error = runFolderFacts(folder)) {
    outcome.refusal = Refusal::kFolderOwnerUnknown;
    outcome.error = error;
    return false;
  }
  if (folder.owner != 0) {
    setRunStaysRoot(false);
    return actAs(folder.owner, Whose::kRunFolderOwner, outcome);
  }
  outcome.writers = otherWriters(folder);
  if (outcome.writers.any) {
    outcome.refusal = Refusal::kRootNodeOthersWrite;
    return false;
  }
  // Where garnovik.cfg leads: another user's file, reached only through
  // what root holds, names whom the run acts as.
  Folder run;
  Walked config;
  const bool held = openRunFolder(run) == 0;
  if (held) walkDos(run, std::string(), true, {"garnovik.cfg"}, WalkFor::kInput, config);
  const bool found =
      held && config.error == 0 && config.exists && config.entry.type == EntryKind::kRegular;
  if (!found || config.entry.facts.owner == 0) {
    setRunStaysRoot(true);
    return true;
  }
  if (!config.wayHeld || !onlyRootMayWrite(config.parent.facts)) {
    outcome.refusal = Refusal::kConfigWayNotHeld;
    outcome.entry = config.unheld.empty() ? config.chosen : config.unheld;
    return false;
  }
  setRunStaysRoot(false);
  return actAs(config.entry.facts.owner, Whose::kConfigOwner, outcome);
}

}  // namespace garnovik
