#include "core/cpu.h"

#if GARNOVIK_PREFETCH_WHERE_SSE
#include <cpuid.h>

namespace garnovik {
namespace {

bool processorHasSse() {
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
  return __get_cpuid(1, &a, &b, &c, &d) != 0 && (d & bit_SSE) != 0;
}

}  // namespace

const bool kProcessorPrefetches = processorHasSse();

}  // namespace garnovik
#endif
