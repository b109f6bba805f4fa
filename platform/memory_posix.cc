#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

#include "platform/memory.h"

namespace garnovik {

namespace {

// A block of small pages takes about 0.6 to 1.2 ms to make here; a huge page
// ready to hand out, 0.2 to 0.8 ms, now and then over a millisecond; one made
// afresh (on this project's machines, backed anew by the virtual machine's
// host), 1.5 to 7 ms.
HugePageRule gRule;

double monotonicSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

void makeFilledMemory(void* start, size_t size) {
  const uintptr_t from = reinterpret_cast<uintptr_t>(start);
  const uintptr_t to = from + size;
  // Whole huge pages inside the range one at a time, the ends as small pages.
  const uintptr_t first = (from + kHugePageSize - 1) & ~uintptr_t{kHugePageSize - 1};
  const uintptr_t last = to & ~uintptr_t{kHugePageSize - 1};
  if (first >= last) {
    prefaultMemory(start, size);
    return;
  }
  if (first > from) prefaultMemory(start, first - from);
  for (uintptr_t at = first; at < last; at += kHugePageSize) {
    void* page = reinterpret_cast<void*>(at);
#ifdef MADV_HUGEPAGE
    if (!gRule.slow) {
      ::madvise(page, kHugePageSize, MADV_HUGEPAGE);
      const double began = monotonicSeconds();
      prefaultMemory(page, kHugePageSize);
      countHugePage(gRule, monotonicSeconds() - began);
      continue;
    }
#endif
    prefaultMemory(page, kHugePageSize);
  }
  if (to > last) prefaultMemory(reinterpret_cast<void*>(last), to - last);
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
