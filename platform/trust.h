// What the trust rules (dospath/trust_rules.h) read of an entry: the system
// halves turn their status records into EntryFacts (owners as the system
// reports them, except on a FUSE mount, which counts as its mounting user's,
// read from mountinfo as parsed here). Nothing here calls the system.
//
// Others may write an entry when its mode has a group or other write bit (on
// Linux the group bits are the ACL mask, so ACL grants show), or when it
// carries an ACL that its mode does not reflect.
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
