// Memory for the run's large, long-lived tables, and getting it to the
// processor in time. The tables grow in 2 MiB blocks; where the system can,
// such a block is backed by one huge page, which saves the thousands of page
// faults that filling it page by page costs. Walks in name order visit
// entries far apart in memory, so they ask for them ahead of their use.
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

// Makes the pages of memory that is about to be filled from its start to its
// end, all at once: huge pages while the system gives them quickly (the
// rule below), small pages once it does not, each made in one go rather than
// at a fault each. A hint: nothing changes where it fails.
void makeFilledMemory(void* start, size_t size);

// Whether a run goes on asking for huge pages. A huge page the system has
// ready costs less to make than the block of small pages it replaces; one it
// must make afresh costs several times more. The system hands out its ready
// ones first, so once they are used up the later ones are slow: the time the
// huge pages saved so far is counted, up to a cap, each slow one spends it,
// and once it and a slack are spent, the run takes small pages from then on.
// However many ready ones came before, slow huge pages so cost a run no more
// than the cap, the slack and the one page that crosses them.
struct HugePageRule {
  double saved = 0;   // seconds, against small pages
  bool slow = false;  // small pages from now on
};

// What the rule takes a block of small pages to cost, its cap and its slack,
// in seconds.
constexpr double kSmallPagesPerBlock = 0.0006;
constexpr double kHugePageSavingCap = 0.004;
constexpr double kHugePageSlack = 0.002;

// Counts one huge page that took seconds to make.
inline void countHugePage(HugePageRule& rule, double seconds) {
  rule.saved += kSmallPagesPerBlock - seconds;
  if (rule.saved > kHugePageSavingCap) rule.saved = kHugePageSavingCap;
  if (rule.saved < -kHugePageSlack) rule.slow = true;
}

// Makes the pages of memory that is about to be written, in one go where the
// system can, rather than at a page fault each (on this project's machines a
// fault costs microseconds). A hint: nothing changes where it fails.
void prefaultMemory(void* start, size_t size);

// Asks the processor to fetch the memory at address ahead of its use: walks
// in name order visit entries far apart in memory.
inline void prefetchForRead(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address, 0);
#else
  (void)address;
#endif
}

// The same for memory about to be written, bytes past address: a writer of
// several stretches at once asks for each one's next line, which may lie past
// the end of what it has (a prefetch never faults).
inline void prefetchForWrite(const void* address, size_t bytes) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(address) + bytes),
                     1);
#else
  (void)address;
  (void)bytes;
#endif
}

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_MEMORY_H_
