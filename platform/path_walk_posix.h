// POSIX only: walking a path one component at a time from open directory
// descriptors, so that nothing on the way can be swapped between a check and
// its use. Each component is opened with O_PATH | O_NOFOLLOW and examined
// through that descriptor (where the system has no O_PATH: examined by name
// with fstatat, a folder then opened and checked to be the one examined, and
// a folder that cannot be opened to search it reached by name); a
// symbolic link is read with readlinkat and its target walked in turn ("/"
// restarts at the root, ".." is the physical parent, as the kernel has it).
//
// Links and folders put in place by others follow the rules of trust_posix.h:
// an untrusted link is never followed, for an input or the listing, and the
// listing's walk never enters an untrusted folder. Whatever the system's own
// protected_symlinks setting, a run never reads or replaces a file another
// user pointed it at.
#ifndef GARNOVIK_PLATFORM_PATH_WALK_POSIX_H_
#define GARNOVIK_PLATFORM_PATH_WALK_POSIX_H_

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

namespace garnovik {

// How a folder is opened only to reach what is in it: with O_PATH (Linux),
// which needs no permission on the folder itself, so that a folder the run
// may search but not read (a drop box) can be held; else O_SEARCH or O_EXEC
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

// An open descriptor, closed when the object goes.
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  explicit Descriptor(int f) : fd(f) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd(other.fd) { other.fd = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept;
  ~Descriptor();
  int release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

struct WalkedPath {
  Descriptor directory;  // the directory holding the entry (opened kFolderOnly)
  // The entry's name in it; never a link. Where the system cannot open a
  // folder only to search it, and the entry's folder may be searched but
  // not read (a drop box): "FOLDER/NAME", directory being that folder's
  // parent, and only where nobody but trusted users may swap FOLDER there.
  std::string name;
  bool exists = false;
  struct stat entry {};   // the entry, when it exists
  struct stat parent {};  // its directory
  int error = 0;          // when the walk fails: why (errno, or an OwnReason)
  // The entry itself, held by a path descriptor where the system has one
  // (O_PATH), so that what is opened is what the walk looked at.
  Descriptor handle;
  // Root-held: every entry named on the way (wayHeld: before the entry
  // itself) is root's, in a folder only root may write. unheld is the first
  // one that is not, as walked from the path's start.
  bool wayHeld = true;
  bool rootHeld = true;
  std::string unheld;
  // The entry's path as walked (or the one the walk failed at), from the
  // path's start: every link followed is replaced by its text, so that
  // where a link was followed (followedLink), it names where the entry lies.
  std::string shown;
  bool followedLink = false;
};

enum class WalkStatus {
  kFound,    // directory and name are set; exists tells whether the entry is there
  kMissing,  // a directory on the way is not there, or is no directory
  kRefused,  // a planted link, a loop of links, or a path that names a directory
};

enum class WalkFor {
  kInput,    // an input: its folders are entered whoever owns them
  kListing,  // the listing: only trusted folders are entered
  // An input of a run that stays root: every entry named on the way must be
  // root-held (refused with kReasonNotRootHeld, unheld telling which).
  kRootHeldInput,
};

// Walks path: an absolute one from "/", a relative one from the run's folder.
WalkStatus walkPath(const std::string& path, WalkedPath& out, WalkFor purpose = WalkFor::kInput);

// The folder every relative path starts from: the run's, once held (opened
// once as the run starts, so that a rename or a swap of its name later
// changes nothing), else the process's current directory (AT_FDCWD).
int runFolderDescriptor();
// A new descriptor of the run's folder (a copy of the held one, if held),
// and of the file system's root.
int openRunFolder();
int openRoot();
void holdRunFolderDescriptor();

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_PATH_WALK_POSIX_H_
