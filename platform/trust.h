// Who may steer a run, as pure rules over what an entry's status says. The
// system halves turn their status records into EntryFacts (owners as the
// system reports them, except on a FUSE mount, which counts as its mounting
// user's) and ask these; nothing here calls the system.
//
// Others may write an entry when its mode has a group or other write bit (on
// Linux the group bits are the ACL mask, so ACL grants show), or when it
// carries an ACL that its mode does not reflect. An entry is root-held when
// it is root's and lies in a folder that only root may write, and so is every
// entry named on its way from the folder its path starts in.
#ifndef GARNOVIK_PLATFORM_TRUST_H_
#define GARNOVIK_PLATFORM_TRUST_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace garnovik {

// The permission bits these rules read, as POSIX numbers them.
inline constexpr unsigned kModeGroupWrite = 0020;
inline constexpr unsigned kModeOtherWrite = 0002;
inline constexpr unsigned kModeSticky = 01000;

struct EntryFacts {
  long long owner = -1;  // the user id; -1 where the system has no owners
  long long group = -1;
  unsigned mode = 0;            // the permission bits
  bool extendedAcl = false;     // an ACL that the mode does not reflect
};

bool othersMayWrite(const EntryFacts& entry);

// Who besides an entry's owner and root may write it: nobody (any false),
// others (the other bit, or an ACL grant), or its group (group: the group's
// name, its number where it has none).
struct OtherWriters {
  bool any = false;
  bool others = false;
  std::string group;
};

// Root's, and nobody else may write it.
bool onlyRootMayWrite(const EntryFacts& folder);

// A folder that users other than its owner and root may write.
bool isSharedFolder(const EntryFacts& folder);

// entry, found in folder, for a run acting as runUser: in a shared folder
// only root's, the run user's and the folder owner's entries are trusted; in
// any other folder every entry is.
bool isTrustedEntry(const EntryFacts& folder, const EntryFacts& entry, long long runUser);

// One step of a root-held way: the way so far is root-held (heldSoFar) and
// entry is root's in a folder that only root may write.
bool isRootHeldStep(bool heldSoFar, const EntryFacts& folder, const EntryFacts& entry);

// A folder above the run's, on the way to a drive root: trusted as above,
// and root's or the run user's own.
bool isTrustedDriveFolder(const EntryFacts& above, const EntryFacts& folder, long long runUser);

// A FUSE mount as one line of /proc/self/mountinfo gives it: its device
// and the user who mounted it (its user_id= option; -1 when it does not say).
struct FuseMount {
  unsigned long major = 0;
  unsigned long minor = 0;
  long long owner = -1;
};

// Whether line is a FUSE mount's, and which.
bool parseFuseMount(std::string_view line, FuseMount& mount);

// The user who mounted the FUSE file system of device major:minor, from the
// whole text of mountinfo; -1 when that device is no FUSE mount or the text
// does not say.
long long fuseMountOwner(std::string_view mountinfo, unsigned long major, unsigned long minor);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_TRUST_H_
