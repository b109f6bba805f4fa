// What the program asks of the processor itself: memory fetched ahead of
// its use. Walks in name order visit entries far apart in memory.
#ifndef GARNOVIK_CORE_CPU_H_
#define GARNOVIK_CORE_CPU_H_

#include <cstddef>
#include <cstdint>

namespace garnovik {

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

#endif  // GARNOVIK_CORE_CPU_H_
