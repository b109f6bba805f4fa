#include "platform/linux_calls.h"
#include "platform/memory.h"

namespace garnovik {

void adviseHugePages(void* start, size_t size) { hintHugePages(start, size, kHugePageSize); }

void releasePages(void* start, size_t size) { handBackPages(start, size); }

}  // namespace garnovik
