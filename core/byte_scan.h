// Searches of a short text for one byte value: the host's texts (ended by a
// NUL) and the listing's descriptions (line feeds become CR LF) are at most
// 60 bytes long, and a name at most 12. Where the processor has SSE2 a
// window of 16 or 64 bytes is compared at once, without a branch per byte;
// elsewhere the C library's memchr does it, which beat every word-at-a-time
// form we had (at 1 M records, on i686 32-bit words took 1.20 and 1.19 times
// memchr's user time, on x86-64 64-bit words 1.86 and 1.61 times). Also
// which bytes of a word are zero, for the name keys' padding.
#ifndef GARNOVIK_CORE_BYTE_SCAN_H_
#define GARNOVIK_CORE_BYTE_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define GARNOVIK_BYTE_SCAN_SSE2 1
#endif

namespace garnovik {

// A window: the bytes from its start on that may be read, whatever part of
// them the text itself takes.
constexpr size_t kScanWindow = 64;

// A name's window: 16 bytes from its start on that may be read, for a name
// of at most 12 characters.
constexpr size_t kNameWindow = 16;

// 0x80 in each byte of word that is zero, nothing elsewhere (exactly: no
// byte next to a zero one is taken for one).
inline uint64_t zeroBytes(uint64_t word) {
  constexpr uint64_t kLowSevens = 0x7f7f7f7f7f7f7f7full;
  return ~(((word & kLowSevens) + kLowSevens) | word | kLowSevens);
}

// The same for a word of four bytes.
inline uint32_t zeroBytes(uint32_t word) {
  constexpr uint32_t kLowSevens = 0x7f7f7f7fu;
  return ~(((word & kLowSevens) + kLowSevens) | word | kLowSevens);
}

#ifdef GARNOVIK_BYTE_SCAN_SSE2

// The lowest set bit's place in a mask that is not zero.
inline unsigned lowestBit(uint64_t mask) {
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<unsigned>(__builtin_ctzll(mask));
#else
  unsigned place = 0;
  while ((mask & 1) == 0) {
    mask >>= 1;
    ++place;
  }
  return place;
#endif
}

// One bit for each of the 16 bytes at p that equals c: bit k for byte k.
inline unsigned sixteenMatches(const unsigned char* p, unsigned char c) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(c)))));
}

// One bit for each byte of the window at p that equals c: bit k for byte k.
inline uint64_t windowMatches(const void* window, unsigned char c) {
  const auto* p = static_cast<const unsigned char*>(window);
  uint64_t matches = 0;
  for (size_t q = 0; q < kScanWindow / 16; ++q) {
    matches |= static_cast<uint64_t>(sixteenMatches(p + 16 * q, c)) << (16 * q);
  }
  return matches;
}

#endif

// Whether any byte of the window equals c: one test of the whole window,
// cheaper than finding where.
inline bool windowHolds(const void* window, unsigned char c) {
#ifdef GARNOVIK_BYTE_SCAN_SSE2
  const auto* p = static_cast<const unsigned char*>(window);
  const __m128i pattern = _mm_set1_epi8(static_cast<char>(c));
  __m128i hits = _mm_setzero_si128();
  for (size_t q = 0; q < kScanWindow / 16; ++q) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * q));
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, pattern));
  }
  return _mm_movemask_epi8(hits) != 0;
#else
  return std::memchr(window, c, kScanWindow) != nullptr;
#endif
}

// Where the first of n bytes from p on that equals c stands, or n if none
// does: memchr's answer as a place.
inline size_t placeOf(const void* p, size_t n, unsigned char c) {
  const void* hit = std::memchr(p, c, n);
  return hit == nullptr ? n
                        : static_cast<size_t>(static_cast<const unsigned char*>(hit) -
                                              static_cast<const unsigned char*>(p));
}

// Where the first of the text's n bytes (n at most kScanWindow) that equals c
// stands, or n if none does. All kScanWindow bytes from the window's start on
// must be readable.
inline size_t findInWindow(const void* window, size_t n, unsigned char c) {
#ifdef GARNOVIK_BYTE_SCAN_SSE2
  uint64_t matches = windowMatches(window, c);
  if (n < kScanWindow) matches |= uint64_t{1} << n;
  return matches == 0 ? kScanWindow : lowestBit(matches);
#else
  return placeOf(window, n, c);
#endif
}

// Where the first of a name's n bytes (n below kNameWindow) that equals c
// stands, or n if none does. All kNameWindow bytes must be readable.
inline size_t findInNameWindow(const void* window, size_t n, unsigned char c) {
#ifdef GARNOVIK_BYTE_SCAN_SSE2
  return lowestBit(sixteenMatches(static_cast<const unsigned char*>(window), c) | 1u << n);
#else
  return placeOf(window, n, c);
#endif
}

// Whether any of a name window's first n bytes (n below kNameWindow) equals c.
inline bool nameWindowHolds(const void* window, size_t n, unsigned char c) {
#ifdef GARNOVIK_BYTE_SCAN_SSE2
  return (sixteenMatches(static_cast<const unsigned char*>(window), c) & ((1u << n) - 1)) != 0;
#else
  return std::memchr(window, c, n) != nullptr;
#endif
}

}  // namespace garnovik

#endif  // GARNOVIK_CORE_BYTE_SCAN_H_
