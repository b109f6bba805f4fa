#include "platform/identity.h"

namespace garnovik {

bool settleIdentity(IdentityOutcome&) { return true; }

bool runStaysRoot() { return false; }

const std::string& actingAs() {
  static const std::string nobody;
  return nobody;
}

}  // namespace garnovik
