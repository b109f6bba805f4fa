// Linux's memory hints, each where the system's headers have it.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/memory.h"

namespace garnovik {

void adviseHugePages(void* start, size_t size) {
#if GARNOVIK_HAVE_MADV_HUGEPAGE
  const uintptr_t at = reinterpret_cast<uintptr_t>(start);
  // Start rounds up and end rounds down: address 100 with 4 MiB gives 2 MiB to 4 MiB.
  const uintptr_t from = (at + kHugePageSize - 1) & ~uintptr_t{kHugePageSize - 1};
  const uintptr_t to = (at + size) & ~uintptr_t{kHugePageSize - 1};
  // Without a whole huge page inside, to is not above from, and the unsigned difference could
  // wrap.
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)start;
  (void)size;
#endif
}

void releasePages(void* start, size_t size) {
#if GARNOVIK_HAVE_MADV_DONTNEED
  const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t at = reinterpret_cast<uintptr_t>(start);
  // Rounds inward because MADV_DONTNEED discards contents, and a partly covered page may hold a
  // neighbour's live data.
  const uintptr_t from = (at + page - 1) & ~(page - 1);
  const uintptr_t to = (at + size) & ~(page - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#else
  (void)start;
  (void)size;
#endif
}

}  // namespace garnovik
