#include "platform/memory.h"

namespace garnovik {

// No memory hints: pages are made as they are written and freed with the run.
void adviseHugePages(void*, size_t) {}
void releasePages(void*, size_t) {}

}  // namespace garnovik
