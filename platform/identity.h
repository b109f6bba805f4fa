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

namespace garnovik {

// Settles whom the run acts as, once the run folder is held and before
// anything else of the node is opened. False, with failure saying whom and
// why (or what to change), when the run must not go on.
bool settleIdentity(std::string& failure);

// The run stays root: it holds itself to that rule's inputs and links.
// False until the identity is settled.
bool runStaysRoot();

// The user a privileged run acts as (its name, or "uid N"), once it took
// one; empty for a run that was never privileged or stays root.
const std::string& actingAs();

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_IDENTITY_H_
