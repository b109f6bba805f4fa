#include "platform/identity.h"

namespace garnovik {

bool settleIdentity(std::string&) { return true; }

bool runStaysRoot() { return false; }

}  // namespace garnovik
