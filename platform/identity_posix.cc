/*
 * Switches a privileged process to another user and confirms that the switch took before reporting
 * success. actAs takes the user of a given id, actAsRealUser returns to the real user; both change
 * groups before users, drop the capabilities and let noPrivilegeLeft check the result. On failure
 * outcome holds the refusal and the step, and the process may be partly switched, so the caller
 * must not carry on. On success the name is kept for actingAs.
 */
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "core/messages.h"
#include "platform/identity.h"
#include "platform/privileges.h"
#include "platform/trust_posix.h"

namespace garnovik {
namespace {

// The user a privileged run took, once it took one.
std::string gActingAs;

// The groups the password entry gives user: its own group and every group
// that lists it.
std::vector<gid_t> entryGroups(const char* user, gid_t group) {
  std::vector<gid_t> groups(64);
  for (;;) {
    // count goes in as the room available and, where the system says so, comes back as the room
    // needed. If it did not grow, the list doubles, 64 to 128, so each retry has more room.
    int count = static_cast<int>(groups.size());
    if (::getgrouplist(user, group, groups.data(), &count) >= 0) {
      groups.resize(static_cast<size_t>(count));
      break;
    }
    groups.resize(static_cast<size_t>(count) > groups.size() ? static_cast<size_t>(count)
                                                             : groups.size() * 2);
  }
  // Sorted and without duplicates, as in currentGroups, so that actAs can compare the two lists
  // with a plain !=.
  std::sort(groups.begin(), groups.end());
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  return groups;
}

std::vector<gid_t> currentGroups() {
  // A size of 0 only asks for the count. A failure ends in an empty list, which cannot equal
  // entryGroups' list, since that holds at least the user's own group.
  int count = ::getgroups(0, nullptr);
  std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
  if (count > 0) count = ::getgroups(count, groups.data());
  groups.resize(count > 0 ? static_cast<size_t>(count) : 0);
  std::sort(groups.begin(), groups.end());
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  return groups;
}

// Whether the process is exactly uid and gid now, with no way back to
// root; else what remains, in outcome.
bool noPrivilegeLeft(uid_t uid, gid_t gid, IdentityOutcome& outcome) {
  auto remains = [&outcome](IdentityStep step, long long id) {
    outcome.step = step;
    outcome.id = id;
    return false;
  };
  ProcessIds ids;
  if (processIds(ids)) {
    for (long long id : ids.user) {
      if (id != static_cast<long long>(uid)) return remains(IdentityStep::kUserIdRemains, id);
    }
    for (long long id : ids.group) {
      if (id != static_cast<long long>(gid)) return remains(IdentityStep::kGroupIdRemains, id);
    }
  } else {
    // The saved ids cannot be read here, so only the real and effective ones are compared; the
    // attempts below still try the way back to 0.
    for (uid_t id : {::getuid(), ::geteuid()}) {
      if (id != uid) return remains(IdentityStep::kUserIdRemains, id);
    }
    for (gid_t id : {::getgid(), ::getegid()}) {
      if (id != gid) return remains(IdentityStep::kGroupIdRemains, id);
    }
  }
  // Really tries to regain root, which a saved id of 0 would allow. Skipped when the target is
  // itself 0, where success proves nothing.
  if (uid != 0 && ::setuid(0) == 0) return remains(IdentityStep::kCouldBecomeRoot, -1);
  if (gid != 0 && ::setgid(0) == 0) return remains(IdentityStep::kCouldTakeGroupZero, -1);
  if (holdsCapabilities()) return remains(IdentityStep::kCapabilityRemains, -1);
  return true;
}

// The step that failed with the system's error code.
bool systemError(IdentityOutcome& outcome) {
  outcome.step = IdentityStep::kSystemError;
  // Read before any other call can change errno, so call this straight after the failure.
  outcome.error = errno;
  return false;
}

}  // namespace

bool actAs(long long owner, Whose whose, IdentityOutcome& outcome) {
  const uid_t uid = static_cast<uid_t>(owner);
  outcome.uid = owner;
  outcome.whose = whose;
  errno = 0;
  passwd* entry = ::getpwuid(uid);
  if (entry == nullptr) {
    outcome.refusal = Refusal::kNoAccount;
    return false;
  }
  // Copied because the entry lives in storage that a later password lookup may overwrite.
  const std::string name = entry->pw_name;
  outcome.user = name;
  const gid_t gid = entry->pw_gid;
  const std::vector<gid_t> wanted = entryGroups(entry->pw_name, gid);
  bool took = false;
  // The order matters: setting the groups needs the privilege that setuid gives up, so the user
  // comes last.
  if (::initgroups(name.c_str(), gid) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
    systemError(outcome);
  } else if (!dropCapabilities()) {
    outcome.step = IdentityStep::kCapabilityRemains;
  } else if (currentGroups() != wanted) {
    outcome.step = IdentityStep::kGroupsDidNotTake;
  } else if (noPrivilegeLeft(uid, gid, outcome)) {
    // Comes after the id changes, because Linux resets the dumpable flag when the effective ids
    // change.
    took = markUndumpable() || systemError(outcome);
  }
  if (took) {
    gActingAs = name;
    return true;
  }
  outcome.refusal = Refusal::kCannotActAs;
  return false;
}

bool actAsRealUser(IdentityOutcome& outcome) {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  outcome.uid = uid;
  bool took = false;
  // Setting the real id too makes the saved id follow the effective one, so the gained id is not
  // kept there. The group goes first, while the privilege is still held.
  if (::setregid(gid, gid) != 0 || ::setreuid(uid, uid) != 0) {
    systemError(outcome);
  } else if (!dropCapabilities()) {
    outcome.step = IdentityStep::kCapabilityRemains;
  } else {
    took = noPrivilegeLeft(uid, gid, outcome);
  }
  if (took) {
    const passwd* entry = ::getpwuid(uid);
    // A user without a password entry is no failure here: id 1000 is then shown as "uid 1000".
    gActingAs = entry != nullptr ? std::string(entry->pw_name) : "uid " + std::to_string(uid);
    return true;
  }
  outcome.refusal = Refusal::kCannotDropCopy;
  return false;
}

const std::string& actingAs() { return gActingAs; }

void prepareIdentity() {
  // The name the reasons give the run's folder: shown only, never a path
  // the run resolves.
  char here[PATH_MAX];
  if (::getcwd(here, sizeof here) != nullptr) setShownRunFolder(here);
  loadMountOwners();
}

Privilege runPrivilege() {
  Privilege privilege;
  // A set-user-id root copy started by user 1000 has effective id 0 and real id 1000, so it is
  // privileged while realUserIsRoot is false.
  privilege.privileged = ::geteuid() == 0 || holdsCapabilities();
  privilege.realUserIsRoot = ::getuid() == 0;
  return privilege;
}

int runFolderFacts(EntryFacts& facts) {
  struct stat folderSt;
  // Needs the folder held by holdRunFolder: otherwise the descriptor is AT_FDCWD, which fstat does
  // not accept, and the error is returned.
  if (::fstat(runFolderDescriptor(), &folderSt) != 0) return errno;
  facts = factsOfOpen(runFolderDescriptor(), folderSt);
  return 0;
}

}  // namespace garnovik
