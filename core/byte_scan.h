// Byte tests a word at a time: which bytes of a word are zero (the name keys'
// padding), and searches of a short text for one byte value, a window of 64
// bytes at a time, without a branch per byte: the host's texts (ended by a
// NUL) and the listing's descriptions (line feeds become CR LF) are at most
// 60 bytes long.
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

// Whether the processor's words hold four bytes: there a mask is searched
// and built half by half in 32-bit arithmetic.
constexpr bool kNarrowWords = sizeof(void*) < 8;

// The lowest set bit's place in a mask that is not zero.
inline unsigned lowestBit(uint64_t mask) {
#if defined(__GNUC__) || defined(__clang__)
  if (kNarrowWords) {
    const auto low = static_cast<uint32_t>(mask);
    return low != 0 ? static_cast<unsigned>(__builtin_ctz(low))
                    : 32 + static_cast<unsigned>(__builtin_ctz(static_cast<uint32_t>(mask >> 32)));
  }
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

// The same for a word of four bytes.
inline uint32_t zeroBytes(uint32_t word) {
  constexpr uint32_t kLowSevens = 0x7f7f7f7fu;
  return ~(((word & kLowSevens) + kLowSevens) | word | kLowSevens);
}

// One bit for each byte of the count eight-byte words from words on that
// equals c: bit k for byte k. Eight bytes at a time, for 64-bit processors.
inline uint64_t wordsMatchesBy8(const void* words, size_t count, unsigned char c) {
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

// The four bytes at p as a number, the first the least significant.
inline uint32_t littleEndianWord(const unsigned char* p) {
  uint32_t word;
  std::memcpy(&word, p, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap32(word);
#endif
  return word;
}

// One bit for each of the n four-byte words' bytes at p (n at most 8) that
// equals the byte of pattern (that byte in each of its four), in 32-bit
// arithmetic: 0x80 in each byte that matched, then those four bits gathered
// as bits 21 to 24, byte k's as bit 21 + k (the product's terms never meet).
inline uint32_t quadMatches(const unsigned char* p, size_t n, uint32_t pattern) {
  uint32_t matches = 0;
  for (size_t w = 0; w < n; ++w) {
    const uint32_t hits = zeroBytes(littleEndianWord(p + 4 * w) ^ pattern);
    matches |= ((((hits >> 7) * 0x00204081u) >> 21) & 0xfu) << (4 * w);
  }
  return matches;
}

// wordsMatchesBy8's result four bytes at a time, in 32-bit arithmetic, for
// 32-bit processors.
inline uint64_t wordsMatchesBy4(const void* words, size_t count, unsigned char c) {
  const auto* p = static_cast<const unsigned char*>(words);
  const uint32_t pattern = 0x01010101u * c;
  const size_t quads = 2 * count;
  const uint32_t low = quadMatches(p, quads < 8 ? quads : 8, pattern);
  const uint32_t high = quads > 8 ? quadMatches(p + 32, quads - 8, pattern) : 0;
  return static_cast<uint64_t>(high) << 32 | low;
}

// Word by word, for any processor.
inline uint64_t wordsMatches(const void* words, size_t count, unsigned char c) {
  return kNarrowWords ? wordsMatchesBy4(words, count, c) : wordsMatchesBy8(words, count, c);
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
  if (!kNarrowWords) return windowMatchesByWords(window, c) != 0;
  // Any byte that matched leaves 0x80 in its word: no need to say which.
  const auto* p = static_cast<const unsigned char*>(window);
  const uint32_t pattern = 0x01010101u * c;
  uint32_t hits = 0;
  for (size_t w = 0; w < kScanWindow / 4; ++w) hits |= zeroBytes(littleEndianWord(p + 4 * w) ^ pattern);
  return hits != 0;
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
