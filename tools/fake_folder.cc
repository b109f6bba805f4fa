/*
 * Answers the folder primitives from a tree kept in memory. The fake:: functions build the tree,
 * choose the run folder and user, and plant errors; the primitives then read the same State, where
 * a folder's handle is an index into nodes. reset() comes first, since it clears everything and
 * adds the root. Parents are not added on their own, so a folder to be opened needs its own
 * fake::folder call.
 */
#include "tools/fake_folder.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/messages.h"
#include "platform/folder.h"
#include "platform/identity.h"

namespace garnovik {
namespace {

// One entry. It has no list of children: its full path alone gives its place in the tree.
struct Node {
  std::string path;
  EntryKind kind = EntryKind::kDirectory;
  long long owner = 0;
  unsigned mode = 0755;
  std::string text;  // a link's
};

// nodes only grows between resets, so an index given out as a handle or identity keeps naming the
// same entry.
struct State {
  std::vector<Node> nodes;
  std::map<std::string, size_t> byPath;
  std::map<std::string, int> failures;  // "primitive path" -> error
  std::string run = "/";
  long long user = 0;
  bool staysRoot = false;
};

State& state() {
  static State s;
  return s;
}

// The root already ends in a slash: "/" and "a" give "/a", not "//a".
std::string childPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Adding a path again makes a second node and points byPath at it, while the first keeps its
// index. A test can thus replace an entry between a look and an open, and openFolderAt sees the
// change.
void add(const std::string& path, EntryKind kind, long long owner, unsigned mode,
         const std::string& text = std::string()) {
  State& s = state();
  s.byPath[path] = s.nodes.size();
  s.nodes.push_back(Node{path, kind, owner, mode, text});
}

// The planted error, or 0 for none. Its key is spelled as in failOn, for example "statAt /a/b".
int failure(const char* primitive, const std::string& path) {
  auto it = state().failures.find(std::string(primitive) + " " + path);
  return it == state().failures.end() ? 0 : it->second;
}

// Null when the handle is no index of a node, which the callers report as EBADF. The pointer leads
// into nodes, so a later add() may invalidate it.
const Node* nodeOf(const Folder& folder) {
  const State& s = state();
  return folder.handle >= 0 && static_cast<size_t>(folder.handle) < s.nodes.size()
             ? &s.nodes[static_cast<size_t>(folder.handle)]
             : nullptr;
}

// Matches the path as text and follows no link. On ENOENT folder keeps what it held.
int hold(Folder& folder, const std::string& path) {
  auto it = state().byPath.find(path);
  if (it == state().byPath.end()) return ENOENT;
  folder = Folder();
  folder.handle = static_cast<intptr_t>(it->second);
  return 0;
}

// The node's index serves as identity, so no two nodes share one. The group takes the owner's
// number.
void describe(const Node& node, size_t index, EntryStatus& status) {
  status = EntryStatus();
  status.type = node.kind;
  status.facts.owner = status.owner = node.owner;
  status.facts.group = status.group = node.owner;
  status.facts.mode = status.mode = node.mode;
  status.identity.volume = 1;
  status.identity.index = index;
  status.links = 1;
}

}  // namespace

namespace fake {

// Handles and identities from before must not be used afterwards: indices start again at 0, with
// the root.
void reset() {
  State& s = state();
  s = State();
  add("/", EntryKind::kDirectory, 0, 0755);
}

void folder(const std::string& path, long long owner, unsigned mode) {
  add(path, EntryKind::kDirectory, owner, mode);
}
void file(const std::string& path, long long owner, unsigned mode) {
  add(path, EntryKind::kRegular, owner, mode);
}
void link(const std::string& path, const std::string& text, long long owner) {
  // 0777 is the mode Linux reports for links.
  add(path, EntryKind::kLink, owner, 0777, text);
}
void other(const std::string& path, long long owner) { add(path, EntryKind::kOther, owner, 0644); }
void runIn(const std::string& path) { state().run = path; }
void runAs(long long user) { state().user = user; }
void staysRoot(bool stays) { state().staysRoot = stays; }
// Holds until reset(), or until the same key is given error 0. openParentFolder and listFolder
// look for the folder's own path, the others that can fail this way for the path of the named
// child.
void failOn(const std::string& primitive, const std::string& path, int error) {
  state().failures[primitive + " " + path] = error;
}

std::string pathOfIdentity(unsigned long long index) {
  const State& s = state();
  return index < s.nodes.size() ? s.nodes[index].path : std::string();
}

}  // namespace fake

// A handle is an entry's index: nothing to let go of.
void closeFolderHandle(intptr_t) {}

void holdRunFolder() {}

int openRunFolder(Folder& folder) { return hold(folder, state().run); }

int openRootFolder(Folder& folder, std::string_view) { return hold(folder, "/"); }

int copyFolder(const Folder& from, Folder& to) {
  // Both may share the handle, since closing one does nothing to the other.
  to = Folder();
  to.handle = from.handle;
  return 0;
}

int openParentFolder(const Folder& folder, Folder& parent) {
  const Node* node = nodeOf(folder);
  if (node == nullptr) return EBADF;
  if (int error = failure("openParentFolder", node->path)) return error;
  if (node->path == "/") return ENOENT;
  const size_t slash = node->path.rfind('/');
  // For /a the slash is at 0 and the parent is the root; for /a/b it is /a, which must have been
  // added as well.
  return hold(parent, slash == 0 ? "/" : node->path.substr(0, slash));
}

bool sameFolder(const Folder& a, const Folder& b) { return a.handle == b.handle; }

int statFolder(const Folder& folder, EntryStatus& status) {
  const Node* node = nodeOf(folder);
  if (node == nullptr) return EBADF;
  describe(*node, static_cast<size_t>(folder.handle), status);
  return 0;
}

// A link is described as itself, not as what it points to.
int statAt(const Folder& folder, const std::string& name, EntryStatus& status) {
  const Node* node = nodeOf(folder);
  if (node == nullptr) return EBADF;
  const std::string path = childPath(node->path, name);
  if (int error = failure("statAt", path)) return error;
  auto it = state().byPath.find(path);
  if (it == state().byPath.end()) return ENOENT;
  describe(state().nodes[it->second], it->second, status);
  return 0;
}

int openFolderAt(const Folder& folder, const std::string& name, const EntryStatus& seen,
                 Folder& opened, bool) {
  const Node* node = nodeOf(folder);
  if (node == nullptr) return EBADF;
  const std::string path = childPath(node->path, name);
  if (int error = failure("openFolderAt", path)) return error;
  Folder next;
  if (int error = hold(next, path)) return error;
  // A path added again since seen was filled has a new index, and is refused; opened is then left
  // alone.
  if (static_cast<unsigned long long>(next.handle) != seen.identity.index) {
    return kReasonUntrustedFolder;
  }
  opened = std::move(next);
  return 0;
}

int readLinkAt(const Folder& folder, const std::string& name, std::string& text) {
  const Node* node = nodeOf(folder);
  if (node == nullptr) return EBADF;
  const std::string path = childPath(node->path, name);
  if (int error = failure("readLinkAt", path)) return error;
  auto it = state().byPath.find(path);
  if (it == state().byPath.end() || state().nodes[it->second].kind != EntryKind::kLink) {
    return EINVAL;
  }
  text = state().nodes[it->second].text;
  return 0;
}

int listFolder(const Folder& folder, std::vector<std::string>& names) {
  const Node* node = nodeOf(folder);
  if (node == nullptr) return EBADF;
  if (int error = failure("listFolder", node->path)) return error;
  // The final slash keeps siblings out: /ab does not start with /a/.
  const std::string prefix = node->path == "/" ? "/" : node->path + "/";
  for (const auto& [path, index] : state().byPath) {
    // Direct children only: for /a, /a/b is listed as b and /a/b/c is left out. The size test
    // leaves out the root when it is the one listed.
    if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
        path.find('/', prefix.size()) == std::string::npos) {
      names.push_back(path.substr(prefix.size()));
    }
  }
  return 0;
}

int openForReadingAt(const Folder& folder, const std::string& name, const EntryStatus* seen,
                     InputFile& file) {
  EntryStatus status;
  // An error planted for statAt therefore shows here too, ahead of one planted for
  // openForReadingAt.
  if (int error = statAt(folder, name, status)) return error;
  // Not null: statAt has just succeeded on the same folder.
  const Node* node = nodeOf(folder);
  if (int error = failure("openForReadingAt", childPath(node->path, name))) return error;
  if (status.type != EntryKind::kRegular) {
    return status.type == EntryKind::kDirectory ? EISDIR : kReasonNotRegularFile;
  }
  // With seen given, a file replaced since that look counts as gone; with null, any regular file
  // will do.
  if (seen != nullptr && !(seen->identity == status.identity)) return ENOENT;
  file.identity = status.identity;
  return 0;
}

long long runUserId() { return state().user; }

bool runStaysRoot() { return state().staysRoot; }

}  // namespace garnovik
