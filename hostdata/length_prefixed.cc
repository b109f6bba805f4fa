#include "hostdata/length_prefixed.h"

#include <cstdint>
#include <cstring>

namespace garnovik {
namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

}  // namespace

size_t copyLengthPrefixed(ByteRange bytes, size_t offset, char* out, size_t capacity) {
  int length = decodeI8(bytes, offset);
  if (length <= 0 || offset >= bytes.size) return 0;
  size_t available = bytes.size - offset - 1;
  size_t n = static_cast<size_t>(length);
  if (n > capacity) n = capacity;
  if (n > available) n = available;
  const uint8_t* text = bytes.data + offset + 1;
  // A NUL ends the text. The texts are short: they are copied eight bytes at
  // a time while no byte of the eight is a NUL, the rest byte by byte.
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, text + i, 8);
    if (((word - kOnes) & ~word & kHighs) != 0) break;
    std::memcpy(out + i, &word, 8);
  }
  for (; i < n && text[i] != 0; ++i) out[i] = static_cast<char>(text[i]);
  return i;
}

}  // namespace garnovik
