#include "core/cpu.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace garnovik {
namespace {

// A prefetch is a hint about an address, never a read of it: none faults,
// wherever it points.
TEST(Cpu, PrefetchOfAnyAddressNeverFaults) {
  const char here[16] = {};
  const void* addresses[] = {nullptr, here,
                             reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(here) +
                                                           uintptr_t{4096} * 1024),
                             reinterpret_cast<const void*>(uintptr_t{16}),
                             reinterpret_cast<const void*>(~uintptr_t{0} - 63)};
  for (const void* address : addresses) {
    prefetchForRead(address);
    prefetchForWrite(address, 64);
  }
  SUCCEED();
}

}  // namespace
}  // namespace garnovik
