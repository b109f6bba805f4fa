#include "platform/memory.h"

namespace garnovik {

// Large pages need a privilege that a board's operator seldom grants; the
// blocks work the same without them.
void adviseHugePages(void*, size_t) {}

}  // namespace garnovik
