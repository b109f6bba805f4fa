// POSIX only: the rules of platform/trust.h over status records, for the
// run's user as it now is. A FUSE mount's entries count as owned by, and
// writable by, the user who mounted it (Linux: user_id= of its mount), since
// such a file system reports whatever owner it likes.
//
// An untrusted entry never steers a write: it is never followed as a link,
// never entered as a folder on the listing's path, never read as
// garnovik.cfg, and among names that differ only in case a trusted one is
// taken first. A run that stays root reads only root-held inputs and follows
// a link on the listing's path only when it is root-held.
#ifndef GARNOVIK_PLATFORM_TRUST_POSIX_H_
#define GARNOVIK_PLATFORM_TRUST_POSIX_H_

#include <sys/stat.h>

#include <string>

#include "platform/identity.h"
#include "platform/trust.h"

namespace garnovik {

// Reads the FUSE mounts' owners once (Linux: /proc/self/mountinfo, the
// system's own file); later calls change nothing.
void loadMountOwners();

EntryFacts factsOf(const struct stat& st);

// The same, with what an ACL on the open entry fd grants beyond the mode.
EntryFacts factsOfOpen(int fd, const struct stat& st);

// Who besides its owner and root may write entry.
OtherWriters otherWriters(const EntryFacts& entry);

bool isSharedFolder(const struct stat& folder);

// entry, found in folder, for the run's effective user.
bool isTrustedEntry(const struct stat& folder, const struct stat& entry);

// A folder above the run's on the way to a drive root.
bool isTrustedDriveFolder(const struct stat& above, const struct stat& folder);

// The held run folder's descriptor (platform/folder.h: holdRunFolder), or
// AT_FDCWD before it is held.
int runFolderDescriptor();

// Set once whom the run acts as is settled (platform/identity.h's
// runStaysRoot answers from it; tests set it to try that rule in-process).
void setRunStaysRoot(bool stays);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_TRUST_POSIX_H_
