#include "hostdata/length_prefixed.h"

#include <cstring>

namespace garnovik {

size_t copyLengthPrefixed(ByteRange bytes, size_t offset, char* out, size_t capacity) {
  int length = decodeI8(bytes, offset);
  if (length <= 0 || offset >= bytes.size) return 0;
  size_t available = bytes.size - offset - 1;
  size_t n = static_cast<size_t>(length);
  if (n > capacity) n = capacity;
  if (n > available) n = available;
  const uint8_t* text = bytes.data + offset + 1;
  const void* nul = std::memchr(text, 0, n);
  if (nul != nullptr) n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - text);
  std::memcpy(out, text, n);
  return n;
}

}  // namespace garnovik
