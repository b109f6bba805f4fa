#include "dospath/walk.h"

#include <algorithm>
#include <utility>

#include "core/dos_text.h"
#include "core/messages.h"
#include "dospath/trust_rules.h"
#include "platform/identity.h"

namespace garnovik {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

// A component still to walk: a DOS one is matched without regard to case
// among the entries of its kind, one of a link's text exactly.
struct Pending {
  std::string name;
  bool dos = false;
  bool written = false;  // a component of the path as written, not of a link's text
};

// The walk so far: the folder it stands in, held, and how it got there.
struct Way {
  Folder dir;
  EntryStatus dirStatus;
  std::string shown;   // as walked, every link followed replaced by its text
  std::string chosen;  // the DOS names as chosen, links not replaced
  bool trusted = true;
  bool held = true;
  bool followed = false;
  int links = 0;
};

// Puts the components of a path (a link's text, or a host path as written)
// on the stack, matched exactly, the first on top; empty components and "."
// change nothing. How many were put there.
size_t pushComponents(std::vector<Pending>& pending, const std::string& text, bool written) {
  const size_t mark = pending.size();
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    while (i < text.size() && text[i] != '/' && text[i] != kPathSeparator) ++i;
    std::string component = text.substr(start, i - start);
    if (i < text.size()) ++i;
    if (component.empty() || component == ".") continue;
    pending.push_back(Pending{std::move(component), false, written});
  }
  std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
  return pending.size() - mark;
}

// The path a reason names where the walk stopped at name, with the
// components still to walk after it, as written.
std::string shownOn(const std::string& folder, const std::string& name,
                    const std::vector<Pending>& pending) {
  std::string shown = joinShown(folder, name);
  for (size_t i = pending.size(); i-- > 0;) shown = joinShown(shown, pending[i].name);
  return shown;
}

void walkWay(Way& way, std::vector<Pending>& pending, WalkFor purpose, bool peek, Walked& out);

// What the link name in the way's folder leads to, links followed as the
// kernel would follow them and no rule applied: for choosing among names.
int peekLink(const Way& way, const std::string& name, EntryStatus& final) {
  Way sub;
  if (int error = copyFolder(way.dir, sub.dir)) return error;
  sub.dirStatus = way.dirStatus;
  std::vector<Pending> pending{Pending{name, false, false}};
  Walked peeked;
  walkWay(sub, pending, WalkFor::kInput, true, peeked);
  if (peeked.error != 0) return peeked.error;
  final = peeked.entry;
  return 0;
}

// 0 when name, seen as st, is (or leads to) an entry of the wanted kind,
// else why not.
int kindError(const Way& way, const std::string& name, const EntryStatus& st, bool wantFolder) {
  EntryKind type = st.type;
  if (type == EntryKind::kLink) {
    EntryStatus final;
    if (int error = peekLink(way, name, final)) return error;
    type = final.type;
  }
  if (wantFolder) return type == EntryKind::kDirectory ? 0 : kErrorNotDirectory;
  if (type == EntryKind::kRegular) return 0;
  return type == EntryKind::kDirectory ? kErrorIsDirectory : kReasonNotRegularFile;
}

bool trustedIn(const Way& way, const EntryStatus& entry) {
  return way.trusted && isTrustedEntry(way.dirStatus.facts, entry.facts, runUserId());
}

struct Choice {
  int error = 0;
  std::string name;       // the entry chosen
  EntryStatus status;
  std::string shownName;  // when none is: the name the reason shows
  bool anyStands = false;  // something stands under the name in some case (a dangling link)
};

// Chooses among the entries of the way's folder that match name: the
// trusted before the untrusted (passed over as if absent when trustedOnly),
// and among equals the exact name, else the first in byte order. When none
// matches, the error tells why: an untrusted one, else the exact name's own
// reason, else that of the first match of another kind.
Choice choose(const Way& way, const std::string& name, bool wantFolder, bool trustedOnly) {
  Choice choice;
  choice.shownName = name;
  if (name.empty()) {
    choice.error = kErrorNotFound;
    return choice;
  }
  auto take = [&choice](const std::string& entry, const EntryStatus& status) {
    choice.name = entry;
    choice.status = status;
    return choice;
  };
  auto kindOf = [&](const std::string& entry, EntryStatus& status) {
    if (int error = statAt(way.dir, entry, status)) return error;
    choice.anyStands = true;
    return kindError(way, entry, status, wantFolder);
  };
  EntryStatus exact;
  const int exactError = kindOf(name, exact);
  if (exactError == 0 && trustedIn(way, exact)) return take(name, exact);
  std::vector<std::string> names;
  listFolder(way.dir, names);  // none where it cannot be listed: the name as written only
  const std::string* trustedMatch = nullptr;
  const std::string* untrustedMatch = nullptr;
  EntryStatus trustedStatus;
  EntryStatus untrustedStatus;
  const std::string* other = nullptr;
  int otherError = 0;
  for (const std::string& entry : names) {
    if (entry == name || !equalsIgnoringAsciiCase(entry, name)) continue;
    EntryStatus status;
    if (int error = kindOf(entry, status)) {
      if (other == nullptr || entry < *other) {
        other = &entry;
        otherError = error;
      }
      continue;
    }
    const bool trusted = trustedIn(way, status);
    const std::string*& slot = trusted ? trustedMatch : untrustedMatch;
    if (slot == nullptr || entry < *slot) {
      slot = &entry;
      (trusted ? trustedStatus : untrustedStatus) = status;
    }
  }
  if (trustedMatch != nullptr) return take(*trustedMatch, trustedStatus);
  const bool untrustedFound = exactError == 0 || untrustedMatch != nullptr;
  if (!trustedOnly) {
    if (exactError == 0) return take(name, exact);
    if (untrustedMatch != nullptr) return take(*untrustedMatch, untrustedStatus);
  }
  if (untrustedFound) {
    choice.error = wantFolder ? kReasonUntrustedFolder : kReasonOthersFile;
  } else if (exactError != kErrorNotFound || other == nullptr) {
    choice.error = exactError;
  } else {
    choice.error = otherError;
    choice.shownName = *other;
  }
  return choice;
}

void walkWay(Way& way, std::vector<Pending>& pending, WalkFor purpose, bool peek, Walked& out) {
  const bool staysRoot = !peek && runStaysRoot();
  // The first rule that refused an entry, and the path its reason names
  // (empty: the path as chosen, once the walk has found it all).
  int refused = 0;
  std::string refusedShown;
  auto refuse = [&refused, &refusedShown](int error, std::string shown) {
    if (refused != 0) return;
    refused = error;
    refusedShown = std::move(shown);
  };
  // Where the walk ended: a refused entry's own path where the rule names
  // one, else where the links led, else the names as chosen.
  auto shownAtEnd = [&](const std::string& at, const std::string& chosen) {
    if (refused != 0) return refusedShown.empty() ? chosen : refusedShown;
    return way.followed ? at : chosen;
  };
  auto fail = [&out](int error, const std::string& shown) {
    out.error = error;
    out.shown = shown;
  };
  while (!pending.empty()) {
    Pending next = std::move(pending.back());
    pending.pop_back();
    const bool last = pending.empty();
    const std::string& name = next.name;
    std::string at = joinShown(way.shown, name);
    EntryStatus st;
    std::string entryName = name;
    if (next.dos) {
      const Choice choice =
          choose(way, name, !last, last ? purpose == WalkFor::kConfig : purpose == WalkFor::kListing);
      if (choice.error == kErrorNotFound && last && purpose == WalkFor::kListing && !peek) {
        // A new listing, under the name as written, where nothing at all
        // stands under it in any case.
        if (choice.anyStands) {
          return fail(kReasonDanglingLink, joinShown(way.chosen, choice.shownName));
        }
        out.error = refused;
        out.chosen = joinShown(way.chosen, name);
        out.shown = shownAtEnd(at, out.chosen);
        out.folder = std::move(way.dir);
        out.name = name;
        return;
      }
      if (choice.error != 0) return fail(choice.error, shownOn(way.chosen, choice.shownName, pending));
      entryName = choice.name;
      st = choice.status;
      at = joinShown(way.shown, entryName);
    } else {
      if (name == "..") {
        // A ".." at the end names a folder: the walk ends below, refused.
        Folder up;
        const int error = openParentFolder(way.dir, up);
        if (error != 0 && error != kErrorNotFound) return fail(error, at);
        if (error == 0) way.dir = std::move(up);  // the root's ".." is the root
        if (int statError = statFolder(way.dir, way.dirStatus)) return fail(statError, at);
        way.shown = joinShown(way.shown, "..");
        if (next.written) way.chosen = joinShown(way.chosen, "..");
        continue;
      }
      if (int error = statAt(way.dir, name, st)) return fail(error, at);
    }
    const bool entryTrusted = trustedIn(way, st);
    const bool wasHeld = way.held;
    if (!peek) {
      way.held = isRootHeldStep(way.held, way.dirStatus.facts, st.facts);
      if (wasHeld && !way.held && out.unheld.empty()) out.unheld = at;
      if (purpose != WalkFor::kListing && staysRoot && !way.held) refuse(kReasonNotRootHeld, at);
    }
    if (st.type == EntryKind::kLink) {
      if (!peek) {
        // A run that stays root follows a link on the listing's path only
        // when root holds it and the way to it.
        const bool follow = purpose == WalkFor::kListing ? entryTrusted && (!staysRoot || way.held)
                                                         : entryTrusted;
        if (!follow) {
          refuse(purpose == WalkFor::kListing && entryTrusted ? kReasonLinkNotRootHeld
                                                              : kReasonPlantedLink,
                 way.followed ? at : std::string());
        }
      }
      if (++way.links > kMaxLinks) return fail(kErrorLinkLoop, at);
      std::string text;
      if (int error = readLinkAt(way.dir, entryName, text)) return fail(error, at);
      if (next.written) way.chosen = joinShown(way.chosen, entryName);
      if (text[0] == '/') {
        if (int error = openRootFolder(way.dir)) return fail(error, at);
        if (int error = statFolder(way.dir, way.dirStatus)) return fail(error, at);
        way.shown = "/";
      }
      // A link to "/" or "." names a folder, or loops when more follows.
      if (pushComponents(pending, text, false) == 0) return fail(kErrorLinkLoop, at);
      way.followed = true;
      continue;
    }
    if (last) {
      out.matched = true;
      out.error = refused;
      out.chosen = next.written ? joinShown(way.chosen, entryName) : way.chosen;
      out.shown = shownAtEnd(at, out.chosen);
      out.exists = true;
      out.entry = st;
      out.parent = way.dirStatus;
      out.folder = std::move(way.dir);
      out.name = std::move(entryName);
      out.wayHeld = wasHeld;
      out.trusted = entryTrusted;
      return;
    }
    if (st.type != EntryKind::kDirectory) return fail(kErrorNotDirectory, at);
    if (!peek && purpose == WalkFor::kListing && !entryTrusted) {
      refuse(kReasonUntrustedFolder, way.followed ? at : std::string());
    }
    // A folder that may be searched but not opened, holding the last entry,
    // is held through its parent where nobody but trusted users may swap
    // it there (not shared, or sticky).
    const bool throughParent =
        pending.size() == 1 && entryTrusted &&
        (!isSharedFolder(way.dirStatus.facts) || (way.dirStatus.facts.mode & kModeSticky) != 0);
    Folder folder;
    if (int error = openFolderAt(way.dir, entryName, st, folder, throughParent)) {
      // Not reached through a link: the reason names the path as written on.
      return fail(error, way.followed ? at : shownOn(way.chosen, entryName, pending));
    }
    if (!folder.through.empty()) way.held = false;
    way.trusted = entryTrusted;
    way.dir = std::move(folder);
    way.dirStatus = st;
    way.shown = at;
    if (next.written) way.chosen = joinShown(way.chosen, entryName);
    if (next.dos) ++out.matchedComponents;
  }
  fail(kReasonNamesFolder, way.shown);  // the path named "/" or "."
}

}  // namespace

std::string joinShown(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  std::string path = folder;
  if (path.back() != kPathSeparator && path.back() != '/') path.push_back(kPathSeparator);
  path.append(name);
  return path;
}

void walkDos(const Folder& start, const std::string& shownStart, bool startTrusted,
             const std::vector<std::string>& components, WalkFor purpose, Walked& out) {
  out = Walked();
  if (components.empty()) {
    out.error = kReasonNamesFolder;
    out.shown = shownStart;
    return;
  }
  Way way;
  way.shown = way.chosen = shownStart;
  way.trusted = startTrusted;
  if (int error = copyFolder(start, way.dir)) {
    out.error = error;
    out.shown = shownStart;
    return;
  }
  if (int error = statFolder(way.dir, way.dirStatus)) {
    out.error = error;
    out.shown = shownStart;
    return;
  }
  std::vector<Pending> pending;
  for (size_t i = components.size(); i-- > 0;) pending.push_back(Pending{components[i], true, true});
  walkWay(way, pending, purpose, false, out);
}

void walkHostPath(const std::string& path, Walked& out) {
  out = Walked();
  Way way;
  size_t from = 0;
  bool absolute = !path.empty() && (path[0] == '/' || path[0] == kPathSeparator);
  if (kDosPathsAreNative && path.size() >= 2 && path[1] == ':') {
    absolute = true;
    from = 2;
  }
  int error = absolute ? openRootFolder(way.dir, path) : openRunFolder(way.dir);
  if (error == 0) error = statFolder(way.dir, way.dirStatus);
  if (error != 0) {
    out.error = error;
    out.shown = path;
    return;
  }
  way.shown = way.chosen = absolute ? way.dir.through.empty() ? "/" : way.dir.through : "";
  std::vector<Pending> pending;
  if (pushComponents(pending, path.substr(from), true) == 0) {
    out.error = kReasonNamesFolder;
    out.shown = path;
    return;
  }
  walkWay(way, pending, WalkFor::kInput, false, out);
}

}  // namespace garnovik
