// POSIX only: status records as the trust rules read them
// (platform/trust.h: EntryFacts). A FUSE mount's entries count as owned by,
// and writable by, the user who mounted it (Linux: user_id= of its mount),
// since such a file system reports whatever owner it likes.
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

// The held run folder's descriptor (platform/folder.h: holdRunFolder), or
// AT_FDCWD before it is held.
int runFolderDescriptor();


}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_TRUST_POSIX_H_
