#include "platform/memory.h"

namespace garnovik {

// Large pages need a privilege that a board's operator seldom grants; the
// blocks work the same without them.
void adviseHugePages(void*, size_t) {}

// Memory from the heap cannot be handed back in part: released pages stay
// the run's until it ends.
void releasePages(void*, size_t) {}

}  // namespace garnovik
