// Memory for the run's large, long-lived tables, and getting it to the
// processor in time. The tables grow in 2 MiB blocks; where the system can,
// such a block is backed by one huge page. Walks in name order visit entries
// far apart in memory, so they ask for them ahead of their use.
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

// Asks the processor to fetch the memory at address ahead of its use: walks
// in name order visit entries far apart in memory.
//
// The 32-bit x86 baseline (the Pentium Pro's) has no prefetch instruction,
// so the compiler makes none; every processor since the Pentium III and the
// Athlon XP has one, with SSE. There the processor is asked once, as the
// program starts, and the instruction is given where it has one.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__i386__) && !defined(__SSE__)
#define GARNOVIK_PREFETCH_WHERE_SSE 1
extern const bool kProcessorPrefetches;
#else
#define GARNOVIK_PREFETCH_WHERE_SSE 0
#endif

inline void prefetchForRead(const void* address) {
#if GARNOVIK_PREFETCH_WHERE_SSE
  if (kProcessorPrefetches) __asm__ volatile("prefetcht0 (%0)" : : "r"(address));
#elif defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address, 0);
#else
  (void)address;
#endif
}

// The same for memory about to be written, bytes past address: a writer of
// several stretches at once asks for each one's next line, which may lie past
// the end of what it has (a prefetch never faults).
inline void prefetchForWrite(const void* address, size_t bytes) {
#if GARNOVIK_PREFETCH_WHERE_SSE
  prefetchForRead(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(address) + bytes));
#elif defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(address) + bytes),
                     1);
#else
  (void)address;
  (void)bytes;
#endif
}

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_MEMORY_H_
