// Where Linux's own calls are not taken: root is the only privilege.
#include "platform/privileges.h"

namespace garnovik {

// Capabilities are Linux's; elsewhere root is the only privilege.
bool holdsCapabilities() { return false; }
bool dropCapabilities() { return true; }

bool markUndumpable() { return true; }

// The saved ids cannot be read portably: setuid(0) failing is the test.
bool processIds(ProcessIds&) { return false; }

}  // namespace garnovik
