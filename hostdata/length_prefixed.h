// The host's strings: one length byte, then that many single-byte characters,
// no terminator, inside a fixed field of a record.
#ifndef GARNOVIK_HOSTDATA_LENGTH_PREFIXED_H_
#define GARNOVIK_HOSTDATA_LENGTH_PREFIXED_H_

#include <cstddef>

#include "hostdata/byte_range.h"

namespace garnovik {

// Copies the string whose length byte stands at offset into out (room for
// capacity characters) and returns its length. The length byte is a signed
// 8-bit number, so 128 to 255 give empty text. The copy stops at the first of:
// the length, capacity, the end of the bytes actually read, and a NUL byte
// (the host ends its texts there).
size_t copyLengthPrefixed(ByteRange bytes, size_t offset, char* out, size_t capacity);

}  // namespace garnovik

#endif  // GARNOVIK_HOSTDATA_LENGTH_PREFIXED_H_
