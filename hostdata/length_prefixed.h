// The host's strings: one length byte, then that many single-byte characters,
// no terminator, inside a fixed field of a record.
#ifndef GARNOVIK_HOSTDATA_LENGTH_PREFIXED_H_
#define GARNOVIK_HOSTDATA_LENGTH_PREFIXED_H_

#include <cstddef>
#include <cstring>

#include "core/byte_scan.h"
#include "hostdata/byte_range.h"

namespace garnovik {

// The length byte at offset, cut to capacity and to the bytes that follow it
// in the range; 0 for a length byte of 128 to 255 (a signed 8-bit number).
inline size_t prefixedLength(ByteRange bytes, size_t offset, size_t capacity) {
  const int length = decodeI8(bytes, offset);
  if (length <= 0 || offset >= bytes.size) return 0;
  const size_t available = bytes.size - offset - 1;
  size_t n = static_cast<size_t>(length);
  if (n > capacity) n = capacity;
  return n < available ? n : available;
}

// Copies the string whose length byte stands at offset into out (room for
// capacity characters) and returns its length. The length byte is a signed
// 8-bit number, so 128 to 255 give empty text. The copy stops at the first of:
// the length, capacity, the end of the bytes actually read, and a NUL byte
// (the host ends its texts there).
size_t copyLengthPrefixed(ByteRange bytes, size_t offset, char* out, size_t capacity);

// The same, made for a record's fields: where the field's length byte and a
// whole scan window after it stand in the bytes, and capacity is at most a
// window, capacity bytes are copied as one and the end is found in the copy's
// source at once. Bytes of out past the returned length, up to capacity, may
// be written too.
inline size_t copyLengthPrefixedField(ByteRange bytes, size_t offset, char* out, size_t capacity) {
  if (capacity > kScanWindow || offset >= bytes.size || bytes.size - offset - 1 < kScanWindow) {
    return copyLengthPrefixed(bytes, offset, out, capacity);
  }
  const size_t n = prefixedLength(bytes, offset, capacity);
  if (n == 0) return 0;  // most passwords
  const unsigned char* text = bytes.data + offset + 1;
  // The end first: out may be any bytes to the compiler, the source's too.
  const size_t length = findInWindow(text, n, 0);
  std::memcpy(out, text, capacity);
  return length;
}

}  // namespace garnovik

#endif  // GARNOVIK_HOSTDATA_LENGTH_PREFIXED_H_
