#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/memory.h"

namespace garnovik {

namespace {

// Huge pages pay while the system has them ready. Past a few dozen the kernel
// compacts memory to make more, at the fault, which costs more than the page
// faults it saves (a 4 M record run took a fifth longer): only the first
// blocks ask for them.
constexpr size_t kHugePageBudget = size_t{96} << 20;
size_t gAdvised = 0;

}  // namespace

void adviseHugePages(void* block, size_t size) {
#ifdef MADV_HUGEPAGE
  if (gAdvised + size > kHugePageBudget) return;
  gAdvised += size;
  ::madvise(block, size, MADV_HUGEPAGE);
#else
  (void)block;
  (void)size;
#endif
}

void adviseFilledBlock(void* block) {
  if (gAdvised + kHugePageSize <= kHugePageBudget) {
    adviseHugePages(block, kHugePageSize);
    return;
  }
  prefaultMemory(block, kHugePageSize);
}

void prefaultMemory(void* start, size_t size) {
#ifdef MADV_POPULATE_WRITE
  static const uintptr_t kPage = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  if (kPage == 0 || (kPage & (kPage - 1)) != 0) return;
  // The whole pages inside the range only: the first and last may be shared
  // with other memory.
  const uintptr_t from = (reinterpret_cast<uintptr_t>(start) + kPage - 1) & ~(kPage - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(start) + size) & ~(kPage - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)start;
  (void)size;
#endif
}

}  // namespace garnovik
