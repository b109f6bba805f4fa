// Whom a run acts as, settled before it opens anything in its run folder or
// on a path the node names, from the held run folder and, where that is
// root's, from what the name garnovik.cfg leads to:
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

// Where the name garnovik.cfg leads in a run folder that only root may
// write, as the walk above this seam finds it.
struct ConfigWay {
  bool found = false;
  long long owner = -1;
  bool held = false;   // root holds every entry on the way and the file's folder
  std::string unheld;  // else the first entry that it does not hold
};

// Settles whom the run acts as, once the run folder is held and before
// anything else of the node is opened; findConfigWay is asked only when the
// run folder is root's. False, with outcome saying what stopped it, when the
// run must not go on.
bool settleIdentity(IdentityOutcome& outcome, ConfigWay (*findConfigWay)());

// The run stays root: it holds itself to that rule's inputs and links.
// False until the identity is settled.
bool runStaysRoot();

// The user a privileged run acts as (its name, or "uid N"), once it took
// one; empty for a run that was never privileged or stays root.
const std::string& actingAs();

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_IDENTITY_H_
