#include <sys/mman.h>

#include "platform/memory.h"

namespace garnovik {

void adviseHugePages(void* block, size_t size) {
#ifdef MADV_HUGEPAGE
  ::madvise(block, size, MADV_HUGEPAGE);
#else
  (void)block;
  (void)size;
#endif
}

}  // namespace garnovik
