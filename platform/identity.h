// Whom a run acts as, settled before it opens anything in its run folder or
// on a path the node names, from the held run folder and, where that is
// root's, from what the name garnovik.cfg leads to (the rule; this seam
// gives its steps):
//
//   - A privileged run (root, or any capability) whose real user is not root
//     (a set-user-id or capability copy) drops every gained id and
//     capability and runs as its real user.
//   - Run folder not root's: act as its owner.
//   - Run folder root's and others may write it: refuse.
//   - Run folder only root may write, garnovik.cfg another user's: act as
//     that user, when root holds the way to it; else refuse.
//   - Otherwise stay root, and read only what root alone holds.
//
// Acting as a user: its password entry's groups, its group, its user; then
// the real, effective and saved ids are that user's, the group list is
// exactly the entry's, no capability is left and the process is not
// dumpable; anything else refuses. Windows: nothing changes.
#ifndef GARNOVIK_PLATFORM_IDENTITY_H_
#define GARNOVIK_PLATFORM_IDENTITY_H_

#include <string>

#include "platform/trust.h"

namespace garnovik {

// Why a privileged run may not go on, in values: the reasons are composed
// above the seam.
enum class Refusal {
  kNone,
  kFolderOwnerUnknown,   // the run folder's status cannot be read (error)
  kRootNodeOthersWrite,  // the node is root's and others may write it (who)
  kConfigWayNotHeld,     // garnovik.cfg is reached through an entry root does not hold (entry)
  kNoAccount,            // the user to act as has no password entry (uid)
  kCannotActAs,          // taking the user's identity did not take (uid, user, whose, step)
  kCannotDropCopy,       // a privileged copy could not go back to its real user (uid, step)
};

// Whose identity the run was to take.
enum class Whose { kRunFolderOwner, kConfigOwner };

// What did not take when the run took an identity.
enum class IdentityStep {
  kSystemError,         // a call failed (error)
  kCapabilityRemains,
  kGroupsDidNotTake,    // the group list is not the password entry's
  kUserIdRemains,       // a real, effective or saved user id (id)
  kGroupIdRemains,      // a real, effective or saved group id (id)
  kCouldBecomeRoot,     // setuid(0) still succeeds
  kCouldTakeGroupZero,  // setgid(0) still succeeds
};

struct IdentityOutcome {
  Refusal refusal = Refusal::kNone;
  long long uid = -1;  // the user the run was to act as
  std::string user;    // that user's name
  Whose whose = Whose::kRunFolderOwner;
  OtherWriters writers;  // who else may write the node
  std::string entry;   // the first entry on garnovik.cfg's way that root does not hold
  IdentityStep step = IdentityStep::kSystemError;
  int error = 0;       // the system's error code
  long long id = -1;   // the id that remained
};

// The steps a run takes to settle whom it acts as (the decision, which asks
// the walk, is dospath/dos_path.h's settleIdentity):

// Before anything else: keeps the run folder's absolute name for the
// reasons (core/messages.h), and reads the FUSE mounts' owners.
void prepareIdentity();

// Whether the run holds a privilege (root, or any capability), and whether
// its real user is root (false for a set-user-id or capability copy).
struct Privilege {
  bool privileged = false;
  bool realUserIsRoot = false;
};
Privilege runPrivilege();

// The held run folder's own facts, an ACL grant included; 0 or the
// system's error.
int runFolderFacts(EntryFacts& facts);

// Who besides an entry's owner and root may write it, its group named
// (nobody on Windows).
OtherWriters otherWriters(const EntryFacts& entry);

// Takes the password entry's identity of user owner (whose says why); a
// privileged copy goes back to its real user. False, with outcome saying
// what did not take.
bool actAs(long long owner, Whose whose, IdentityOutcome& outcome);
bool actAsRealUser(IdentityOutcome& outcome);

// Set once whom the run acts as is settled.
void setRunStaysRoot(bool stays);

// The run stays root: it holds itself to that rule's inputs and links.
// False until the identity is settled.
bool runStaysRoot();

// The user a privileged run acts as (its name, or "uid N"), once it took
// one; empty for a run that was never privileged or stays root.
const std::string& actingAs();

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_IDENTITY_H_
