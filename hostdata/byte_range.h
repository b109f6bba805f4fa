// Host integers are little-endian. Fields are decoded from a bounded byte
// range by shifts, so byte order never depends on the machine; a byte beyond
// the end of the range reads as zero.
#ifndef GARNOVIK_HOSTDATA_BYTE_RANGE_H_
#define GARNOVIK_HOSTDATA_BYTE_RANGE_H_

#include <cstddef>
#include <cstdint>

namespace garnovik {

struct ByteRange {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

inline uint8_t byteAt(ByteRange bytes, size_t offset) {
  return offset < bytes.size ? bytes.data[offset] : 0;
}

// Whether width bytes from offset on all stand in the range.
inline bool holds(ByteRange bytes, size_t offset, size_t width) {
  return offset <= bytes.size && bytes.size - offset >= width;
}

inline uint16_t decodeU16(ByteRange bytes, size_t offset) {
  if (holds(bytes, offset, 2)) {
    const uint8_t* p = bytes.data + offset;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
  }
  return static_cast<uint16_t>(byteAt(bytes, offset) | (byteAt(bytes, offset + 1) << 8));
}

inline uint32_t decodeU32(ByteRange bytes, size_t offset) {
  if (holds(bytes, offset, 4)) {
    const uint8_t* p = bytes.data + offset;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  }
  return static_cast<uint32_t>(byteAt(bytes, offset)) |
         (static_cast<uint32_t>(byteAt(bytes, offset + 1)) << 8) |
         (static_cast<uint32_t>(byteAt(bytes, offset + 2)) << 16) |
         (static_cast<uint32_t>(byteAt(bytes, offset + 3)) << 24);
}

inline int16_t decodeI16(ByteRange bytes, size_t offset) {
  return static_cast<int16_t>(decodeU16(bytes, offset));
}

inline int32_t decodeI32(ByteRange bytes, size_t offset) {
  return static_cast<int32_t>(decodeU32(bytes, offset));
}

// A length byte taken as a signed 8-bit number.
inline int decodeI8(ByteRange bytes, size_t offset) {
  return static_cast<int8_t>(byteAt(bytes, offset));
}

}  // namespace garnovik

#endif  // GARNOVIK_HOSTDATA_BYTE_RANGE_H_
