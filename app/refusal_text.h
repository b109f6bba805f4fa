// The reason a privileged run gives when it may not go on: what
// settleIdentity found, in the words standard error shows.
#ifndef GARNOVIK_APP_REFUSAL_TEXT_H_
#define GARNOVIK_APP_REFUSAL_TEXT_H_

#include <string>

#include "platform/identity.h"

namespace garnovik {

std::string refusalText(const IdentityOutcome& outcome);

}  // namespace garnovik

#endif  // GARNOVIK_APP_REFUSAL_TEXT_H_
