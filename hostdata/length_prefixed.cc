/*
 * Copies a length-prefixed string from a range of any size, even one that ends inside the field.
 */
#include "hostdata/length_prefixed.h"

#include <cstring>

namespace garnovik {

size_t copyLengthPrefixed(ByteRange bytes, size_t offset, char* out, size_t capacity) {
  size_t n = prefixedLength(bytes, offset, capacity);
  // The offset may lie past the end here, so text is formed only after this.
  if (n == 0) return 0;
  const uint8_t* text = bytes.data + offset + 1;
  const void* nul = std::memchr(text, 0, n);
  if (nul != nullptr) n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - text);
  std::memcpy(out, text, n);
  return n;
}

}  // namespace garnovik
