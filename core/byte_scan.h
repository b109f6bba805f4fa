// Byte tests a word at a time: which bytes of a word are zero (the name keys'
// padding), and searches of a short text for one byte value, a window of 64
// bytes at a time, without a branch per byte: the host's texts (ended by a
// NUL) and the listing's descriptions (line feeds become CR LF) are at most
// 60 bytes long.
#ifndef GARNOVIK_CORE_BYTE_SCAN_H_
#define GARNOVIK_CORE_BYTE_SCAN_H_

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define GARNOVIK_BYTE_SCAN_SSE2 1
#endif

namespace garnovik {

// A window: the bytes from its start on that may be read, whatever part of
// them the text itself takes.
constexpr size_t kScanWindow = 64;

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

// 0x80 in each byte of word that is zero, nothing elsewhere (exactly: no
// byte next to a zero one is taken for one).
inline uint64_t zeroBytes(uint64_t word) {
  constexpr uint64_t kLowSevens = 0x7f7f7f7f7f7f7f7full;
  return ~(((word & kLowSevens) + kLowSevens) | word | kLowSevens);
}

// One bit for each byte of the count eight-byte words from words on that
// equals c: bit k for byte k. Word by word, for any processor.
inline uint64_t wordsMatches(const void* words, size_t count, unsigned char c) {
  const auto* p = static_cast<const unsigned char*>(words);
  const uint64_t pattern = 0x0101010101010101ull * c;
  uint64_t matches = 0;
  for (size_t w = 0; w < count; ++w) {
    uint64_t word = 0;
    for (size_t i = 0; i < 8; ++i) word |= static_cast<uint64_t>(p[8 * w + i]) << (8 * i);
    // 0x80 in each byte that was c; then those eight bits gathered into the
    // top byte, byte k's as bit 56 + k.
    const uint64_t hits = zeroBytes(word ^ pattern);
    matches |= (((hits >> 7) * 0x0102040810204080ull) >> 56) << (8 * w);
  }
  return matches;
}

// One bit for each byte of the window at p that equals c: bit k for byte k.
inline uint64_t windowMatchesByWords(const void* window, unsigned char c) {
  return wordsMatches(window, kScanWindow / 8, c);
}

inline uint64_t windowMatches(const void* window, unsigned char c) {
#ifdef GARNOVIK_BYTE_SCAN_SSE2
  const auto* p = static_cast<const unsigned char*>(window);
  const __m128i pattern = _mm_set1_epi8(static_cast<char>(c));
  uint64_t matches = 0;
  for (size_t q = 0; q < kScanWindow / 16; ++q) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * q));
    // Sixteen bits, the rest clear.
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, pattern)));
    matches |= static_cast<uint64_t>(bits) << (16 * q);
  }
  return matches;
#else
  return windowMatchesByWords(window, c);
#endif
}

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
  return windowMatchesByWords(window, c) != 0;
#endif
}

// Where the first of the text's n bytes (n at most kScanWindow) that equals c
// stands, or n if none does. All kScanWindow bytes from the window's start on
// must be readable.
inline size_t findInWindow(const void* window, size_t n, unsigned char c) {
  uint64_t matches = windowMatches(window, c);
  if (n < kScanWindow) matches |= uint64_t{1} << n;
  return matches == 0 ? kScanWindow : lowestBit(matches);
}

// A name's window: 16 bytes from its start on that may be read, for a name
// of at most 12 characters.
constexpr size_t kNameWindow = 16;

// One bit for each byte of a name's window that equals c: bit k for byte k.
inline uint32_t nameWindowMatchesByWords(const void* window, unsigned char c) {
  return static_cast<uint32_t>(wordsMatches(window, kNameWindow / 8, c));
}

inline uint32_t nameWindowMatches(const void* window, unsigned char c) {
#ifdef GARNOVIK_BYTE_SCAN_SSE2
  const __m128i bytes = _mm_loadu_si128(static_cast<const __m128i*>(window));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(c)))));
#else
  return nameWindowMatchesByWords(window, c);
#endif
}

// Where the first of a name's n bytes (n below kNameWindow) that equals c
// stands, or n if none does.
inline size_t findInNameWindow(const void* window, size_t n, unsigned char c) {
  return lowestBit(nameWindowMatches(window, c) | uint32_t{1} << n);
}

}  // namespace garnovik

#endif  // GARNOVIK_CORE_BYTE_SCAN_H_
