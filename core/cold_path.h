// Marks the functions of a hot loop: its rare paths, kept out of line and
// away from the common code so that the loop's own code stays small.
#ifndef GARNOVIK_CORE_COLD_PATH_H_
#define GARNOVIK_CORE_COLD_PATH_H_

#if defined(__GNUC__) || defined(__clang__)
#define GARNOVIK_COLD __attribute__((noinline, cold))
#else
#define GARNOVIK_COLD
#endif

// Marks a hot loop kept in a function of its own, where its few values stay
// in registers.
#if defined(__GNUC__) || defined(__clang__)
#define GARNOVIK_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define GARNOVIK_NOINLINE __declspec(noinline)
#else
#define GARNOVIK_NOINLINE
#endif

#endif  // GARNOVIK_CORE_COLD_PATH_H_
