/*
 * Decides from owner, mode and ACL facts alone, with no system calls; the entry rules build on the
 * two folder tests.
 */
#include "dospath/trust_rules.h"

namespace garnovik {

bool onlyRootMayWrite(const EntryFacts& folder) {
  return folder.owner == 0 && !othersMayWrite(folder);
}

bool isSharedFolder(const EntryFacts& folder) { return othersMayWrite(folder); }

bool isTrustedEntry(const EntryFacts& folder, const EntryFacts& entry, long long runUser) {
  if (!isSharedFolder(folder)) return true;
  return entry.owner == 0 || entry.owner == runUser || entry.owner == folder.owner;
}

bool isRootHeldStep(bool heldSoFar, const EntryFacts& folder, const EntryFacts& entry) {
  // A false heldSoFar keeps each later step false, so one entry that is not root's ends the
  // root-held way for good.
  return heldSoFar && entry.owner == 0 && onlyRootMayWrite(folder);
}

bool isTrustedDriveFolder(const EntryFacts& above, const EntryFacts& folder, long long runUser) {
  return isTrustedEntry(above, folder, runUser) && (folder.owner == 0 || folder.owner == runUser);
}

}  // namespace garnovik
