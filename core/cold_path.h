// Marks a function as the rare path of a hot loop: kept out of line and away
// from the common code, so that the loop's own code stays small.
#ifndef GARNOVIK_CORE_COLD_PATH_H_
#define GARNOVIK_CORE_COLD_PATH_H_

#if defined(__GNUC__) || defined(__clang__)
#define GARNOVIK_COLD __attribute__((noinline, cold))
#else
#define GARNOVIK_COLD
#endif

#endif  // GARNOVIK_CORE_COLD_PATH_H_
