#include "platform/path_walk_posix.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "core/messages.h"
#include "platform/trust_posix.h"

namespace garnovik {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

// Puts the components of path on the stack of those still to walk (the next
// one last). Empty components and "." change nothing.
void pushComponents(std::vector<std::string>& pending, std::string_view path) {
  size_t mark = pending.size();
  size_t i = 0;
  while (i < path.size()) {
    size_t start = i;
    while (i < path.size() && path[i] != '/') ++i;
    std::string_view component = path.substr(start, i - start);
    if (i < path.size()) ++i;
    if (component.empty() || component == ".") continue;
    pending.emplace_back(component);
  }
  // Reverse the newly pushed part, so that the first component is on top.
  for (size_t a = mark, b = pending.size(); a + 1 < b; ++a, --b)
    std::swap(pending[a], pending[b - 1]);
}

int gRunFolder = -1;

#if !GARNOVIK_HAVE_O_PATH
// The last entry, last, of a folder that may be searched but not opened,
// reached by name from the folder's parent dir, in which folder was seen as
// folderSt. Nobody but trusted users may swap folder there (the caller
// checks), so the name keeps naming the folder seen. A link there is not
// followed: its target would be walked from a folder the run cannot hold.
WalkStatus walkThroughParent(Descriptor dir, const std::string& folder,
                             const struct stat& folderSt, const std::string& last,
                             WalkedPath& out) {
  if (last == "..") {
    out.error = EACCES;
    return WalkStatus::kRefused;
  }
  std::string through = folder + "/" + last;
  struct stat st;
  out.exists = ::fstatat(dir.fd, through.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!out.exists && errno != ENOENT) {
    out.error = errno;
    return errno == ENOTDIR ? WalkStatus::kMissing : WalkStatus::kRefused;
  }
  if (out.exists && S_ISLNK(st.st_mode)) {
    out.error = EACCES;
    return WalkStatus::kRefused;
  }
  if (out.exists) out.entry = st;
  out.parent = folderSt;
  out.directory = std::move(dir);
  out.name = std::move(through);
  return WalkStatus::kFound;
}
#endif

}  // namespace

int openRoot() { return ::open("/", kFolderOnly | O_DIRECTORY | O_CLOEXEC); }

int runFolderDescriptor() { return gRunFolder >= 0 ? gRunFolder : AT_FDCWD; }

int openRunFolder() {
  if (gRunFolder >= 0) return ::fcntl(gRunFolder, F_DUPFD_CLOEXEC, 0);
  return ::open(".", kFolderOnly | O_DIRECTORY | O_CLOEXEC);
}

void holdRunFolderDescriptor() {
  if (gRunFolder < 0) gRunFolder = ::open(".", kFolderOnly | O_DIRECTORY | O_CLOEXEC);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) ::close(fd);
    fd = other.fd;
    other.fd = -1;
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (fd >= 0) ::close(fd);
}

WalkStatus walkPath(const std::string& path, WalkedPath& out, WalkFor purpose) {
  int links = 0;
  // The way as walked, for the reasons and for the entry that breaks the
  // root-held way; at is the entry the walk has come to.
  std::string shown = !path.empty() && path[0] == '/' ? "/" : "";
  std::string at = shown;
  auto shownJoin = [](const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
  };
  // The way to where the walk ends, found or not.
  auto recordWay = [&out, &links](const std::string& way) {
    out.shown = way;
    out.followedLink = links > 0;
  };
  auto failed = [&out, &at, &recordWay](WalkStatus status, int error) {
    out.error = error;
    recordWay(at);
    return status;
  };
  auto failedWithErrno = [&failed]() {
    int error = errno;
    return failed(error == ENOENT || error == ENOTDIR ? WalkStatus::kMissing : WalkStatus::kRefused,
                  error);
  };
  if (path.empty()) return failed(WalkStatus::kMissing, ENOENT);
  Descriptor dir(path[0] == '/' ? openRoot() : openRunFolder());
  if (dir.fd < 0) return failedWithErrno();
  std::vector<std::string> pending;
  pushComponents(pending, path);
  bool trusted = true;  // the folder reached so far
  bool held = true;     // every entry named so far is root-held
  while (!pending.empty()) {
    std::string name = std::move(pending.back());
    pending.pop_back();
    const bool last = pending.empty();
    at = shownJoin(shown, name);
    if (name == "..") {
      if (last) return failed(WalkStatus::kRefused, kReasonNamesFolder);
      Descriptor up(::openat(dir.fd, "..", kFolderOnly | O_DIRECTORY | O_CLOEXEC));
      if (up.fd < 0) return failedWithErrno();
      dir = std::move(up);
      shown = shownJoin(shown, "..");
      continue;
    }
    // The entry itself, a link not followed: held by a path descriptor where
    // the system has one, else looked at by name (and a folder then opened
    // and checked to be the one looked at).
    struct stat st;
#if GARNOVIK_HAVE_O_PATH
    Descriptor entry(::openat(dir.fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    const bool there = entry.fd >= 0 && ::fstat(entry.fd, &st) == 0;
#else
    const bool there = ::fstatat(dir.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
#endif
    if (!there) {
      if (errno == ENOENT && last) {
        if (::fstat(dir.fd, &out.parent) != 0) return failedWithErrno();
        out.directory = std::move(dir);
        out.name = std::move(name);
        out.exists = false;
        out.wayHeld = out.rootHeld = held;
        recordWay(at);
        return WalkStatus::kFound;
      }
      return failedWithErrno();
    }
    struct stat dirSt;
    if (::fstat(dir.fd, &dirSt) != 0) return failedWithErrno();
    const bool entryTrusted = trusted && isTrustedEntry(dirSt, st);
    const bool wasHeld = held;
    held = isRootHeldStep(held, factsOf(dirSt), factsOf(st));
    if (wasHeld && !held) out.unheld = at;
    if (purpose == WalkFor::kRootHeldInput && !held) {
      return failed(WalkStatus::kRefused, kReasonNotRootHeld);
    }
    if (S_ISLNK(st.st_mode)) {
      // A run that stays root follows a link on the listing's path only
      // when root holds it and the way to it.
      bool follow = purpose == WalkFor::kListing
                        ? trusted && isTrustedEntry(dirSt, st) && (!runStaysRoot() || held)
                        : entryTrusted;
      if (!follow) {
        return failed(WalkStatus::kRefused,
                      purpose == WalkFor::kListing && entryTrusted ? kReasonLinkNotRootHeld
                                                                   : kReasonPlantedLink);
      }
      if (++links > kMaxLinks) return failed(WalkStatus::kRefused, ELOOP);
      char target[PATH_MAX];
#if GARNOVIK_HAVE_O_PATH
      ssize_t n = ::readlinkat(entry.fd, "", target, sizeof target);
#else
      ssize_t n = ::readlinkat(dir.fd, name.c_str(), target, sizeof target);
#endif
      if (n < 0) return failedWithErrno();
      if (n == 0 || static_cast<size_t>(n) >= sizeof target) {
        return failed(WalkStatus::kRefused, ENAMETOOLONG);
      }
      std::string_view text(target, static_cast<size_t>(n));
      if (text[0] == '/') {
        dir = Descriptor(openRoot());
        if (dir.fd < 0) return failedWithErrno();
        shown = "/";
      }
      size_t before = pending.size();
      pushComponents(pending, text);
      // A link to "/" or "." names a folder, or loops when more follows.
      if (pending.size() == before) return failed(WalkStatus::kRefused, ELOOP);
      continue;
    }
    if (last) {
      out.parent = dirSt;
      out.directory = std::move(dir);
      out.name = std::move(name);
      out.exists = true;
      out.entry = st;
      out.wayHeld = wasHeld;
      out.rootHeld = held;
      recordWay(at);
#if GARNOVIK_HAVE_O_PATH
      out.handle = std::move(entry);
#endif
      return WalkStatus::kFound;
    }
    if (!S_ISDIR(st.st_mode)) return failed(WalkStatus::kMissing, ENOTDIR);
    if (purpose == WalkFor::kListing && !entryTrusted) {
      return failed(WalkStatus::kRefused, kReasonUntrustedFolder);
    }
    trusted = entryTrusted;
    shown = at;
#if GARNOVIK_HAVE_O_PATH
    dir = std::move(entry);
#else
    Descriptor folder(::openat(dir.fd, name.c_str(), kFolderOnly | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // A folder that may be searched but not opened, holding the last entry:
    // that entry is reached by name from the folder's parent, where nobody
    // but trusted users may swap the folder (not shared, or sticky).
    if (folder.fd < 0 && errno == EACCES && pending.size() == 1 && entryTrusted &&
        (!isSharedFolder(dirSt) || (dirSt.st_mode & S_ISVTX) != 0)) {
      out.wayHeld = out.rootHeld = false;
      recordWay(shownJoin(at, pending.back()));
      return walkThroughParent(std::move(dir), name, st, pending.back(), out);
    }
    struct stat opened;
    if (folder.fd < 0 || ::fstat(folder.fd, &opened) != 0) return failedWithErrno();
    // Swapped since it was looked at: the walk does not go on into another.
    if (opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
      return failed(WalkStatus::kRefused, kReasonUntrustedFolder);
    }
    dir = std::move(folder);
#endif
  }
  return failed(WalkStatus::kRefused, kReasonNamesFolder);  // the path named "/" or "."
}

}  // namespace garnovik
