// Whom a run acts as. A run whose effective user is root acts as the owner
// of its garnovik.cfg when that is not root, else as the owner of the folder
// it started in when that is not root, before it opens anything else: what
// that user could not do, the run cannot do either. Root's cron job then
// writes as the board's own user. A run that stays root (configuration and
// folder both root's) follows a link on the listing's path only when it is
// root's (platform/trust_posix.h). Windows: nothing changes.
#ifndef GARNOVIK_PLATFORM_IDENTITY_H_
#define GARNOVIK_PLATFORM_IDENTITY_H_

#include <string>

namespace garnovik {

// configOwner and configGroup: the open configuration's (-1 when unknown).
// Takes the identity: the group from the user's password entry, its
// supplementary groups, then the user; with no password entry the numeric
// ids and no supplementary groups. False, with failure saying which user it
// could not act as and why, when any step fails.
bool actAsOwner(long long configOwner, long long configGroup, const std::string& configName,
                std::string& failure);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_IDENTITY_H_
