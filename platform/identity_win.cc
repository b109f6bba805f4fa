/*
 * Keeps the identity the run started with and reports success.
 */
#include "platform/identity.h"

namespace garnovik {

bool actAsOwner(long long, long long, const std::string&, std::string&) { return true; }

}  // namespace garnovik
