// Who may steer a run, as pure rules over what an entry's status says
// (platform/trust.h: EntryFacts); the walk asks them of every entry it names,
// and the replacement of the listing it stands in for. Windows entries carry
// no owner and no mode: there every entry is trusted, and none is root-held.
//
// An entry is root-held when it is root's and lies in a folder that only
// root may write, and so is every entry named on its way from the folder its
// path starts in.
#ifndef GARNOVIK_DOSPATH_TRUST_RULES_H_
#define GARNOVIK_DOSPATH_TRUST_RULES_H_

#include "platform/trust.h"

namespace garnovik {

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

}  // namespace garnovik

#endif  // GARNOVIK_DOSPATH_TRUST_RULES_H_
