// POSIX only: who may steer a run. A folder is shared when users other than
// its owner and root may write it (group- or world-writable, sticky or not).
// In a shared folder an entry is trusted only when it belongs to root, to the
// run's user or to the folder's owner; in any other folder every entry is.
// Everything under an untrusted folder is untrusted too: the walks carry
// that down.
//
// An untrusted entry never steers a write: it is never followed as a link,
// never entered as a folder on the listing's path, never read as
// garnovik.cfg, and among names that differ only in case a trusted one is
// taken first. The host's own files are read whoever owns them.
#ifndef GARNOVIK_PLATFORM_TRUST_POSIX_H_
#define GARNOVIK_PLATFORM_TRUST_POSIX_H_

#include <sys/stat.h>

namespace garnovik {

bool isSharedFolder(const struct stat& folder);

// entry, found in folder, by the rule above.
bool isTrustedEntry(const struct stat& folder, const struct stat& entry);

// A link on the listing's path: trusted as above and, in a run that stays
// root, root's own.
bool isTrustedListingLink(const struct stat& folder, const struct stat& link);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_TRUST_POSIX_H_
