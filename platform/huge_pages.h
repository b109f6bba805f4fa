// The run's large, long-lived tables grow in 2 MiB blocks. Where the system
// can, such a block is backed by one huge page, which saves the thousands of
// page faults that filling it page by page costs.
#ifndef GARNOVIK_PLATFORM_HUGE_PAGES_H_
#define GARNOVIK_PLATFORM_HUGE_PAGES_H_

#include <cstddef>

namespace garnovik {

constexpr size_t kHugePageSize = 2 * 1024 * 1024;

// A hint only: nothing changes where huge pages are not to be had.
void adviseHugePages(void* block, size_t size);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_HUGE_PAGES_H_
