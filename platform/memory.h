// Memory for the run's large, long-lived tables. The tables grow in 2 MiB
// blocks; where the system can, such a block is backed by one huge page.
// (Asking the processor for memory ahead of its use is core/cpu.h's.)
#ifndef GARNOVIK_PLATFORM_MEMORY_H_
#define GARNOVIK_PLATFORM_MEMORY_H_

#include <cstddef>
#include <cstdint>

namespace garnovik {

constexpr size_t kHugePageSize = 2 * 1024 * 1024;

// How the blocks are aligned: on a huge page where the system can use one;
// MSVC aligns to 8 KiB at the most.
#if defined(_MSC_VER)
constexpr size_t kBlockAlignment = 8192;
#else
constexpr size_t kBlockAlignment = kHugePageSize;
#endif

// Asks that memory about to be filled be backed by huge pages where the
// system can: the tables are walked in name order, far apart, and a huge
// page saves hundreds of page faults and most address-translation misses.
// Pages are still made only as they are first written, so memory follows
// what is filled, not what is reserved. A hint: nothing changes where the
// system has no such pages.
void adviseHugePages(void* start, size_t size);

// Tells the system that the whole pages inside the range are no longer
// needed, so that they stop counting against the run; their contents are
// gone. A hint: nothing changes where the system cannot take it.
void releasePages(void* start, size_t size);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_MEMORY_H_
