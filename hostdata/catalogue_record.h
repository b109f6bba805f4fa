// One catalogue record's fields, decoded from its bytes (the layout is in
// catalogue_format.h). Inline: a decoder over a record of a size the compiler
// knows settles its bound checks at once, and costs the scan no call.
#ifndef GARNOVIK_HOSTDATA_CATALOGUE_RECORD_H_
#define GARNOVIK_HOSTDATA_CATALOGUE_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/byte_scan.h"
#include "core/cold_path.h"
#include "hostdata/byte_range.h"
#include "hostdata/catalogue_format.h"
#include "hostdata/length_prefixed.h"

namespace garnovik {

// A record as read: the bytes of one slot from its start, at most
// kMinRecordLength of them (fewer in a record cut short).
struct CatalogueRecord {
  ByteRange bytes;
};

// Whether the slot holds a file that may be listed: its marker is zero.
inline bool recordInUse(CatalogueRecord r) { return decodeU32(r.bytes, kRecordMarkerOffset) == 0; }
inline int32_t recordSize(CatalogueRecord r) { return decodeI32(r.bytes, kRecordSizeOffset); }
inline uint16_t recordDate(CatalogueRecord r) { return decodeU16(r.bytes, kRecordDateOffset); }
inline uint16_t recordFlags(CatalogueRecord r) { return decodeU16(r.bytes, kRecordFlagsOffset); }
inline int16_t recordDownloads(CatalogueRecord r) {
  return decodeI16(r.bytes, kRecordDownloadsOffset);
}
inline uint16_t recordArea(CatalogueRecord r) { return decodeU16(r.bytes, kRecordAreaOffset); }

// Copies the description into out (room for kScanWindow bytes, which may all
// be written) and returns its length.
inline size_t copyRecordDescription(CatalogueRecord r, char* out) {
  static_assert(kDescriptionCapacity <= kScanWindow, "a description fits a window");
  return copyLengthPrefixedField(r.bytes, kRecordDescriptionOffset, out,
                                 kDescriptionCapacity);
}

// The same for the password (out: room for kPasswordCapacity bytes).
inline size_t copyRecordPassword(CatalogueRecord r, char* out) {
  return copyLengthPrefixedField(r.bytes, kRecordPasswordOffset, out, kPasswordCapacity);
}

// The file name: its first length bytes at bytes, from where a whole name
// window may be read. The name ends at its length byte's count, at
// kNameCapacity, or at a NUL before them.
struct RecordName {
  const uint8_t* bytes;
  size_t length;
};

// A record too short for the name's field and window: the name as the byte
// copy takes it, into spare.
GARNOVIK_COLD inline RecordName copiedRecordName(CatalogueRecord r, uint8_t (&spare)[kNameWindow]) {
  char name[kNameCapacity];
  const size_t length = copyLengthPrefixed(r.bytes, kRecordNameOffset, name, kNameCapacity);
  std::memset(spare, 0, sizeof spare);
  if (length > 0) std::memcpy(spare, name, length);
  return RecordName{spare, length};
}

// The name, read where it stands in the record, or copied into spare when the
// record is too short for that.
inline RecordName recordName(CatalogueRecord r, uint8_t (&spare)[kNameWindow]) {
  constexpr size_t kField = 1 + kNameWindow;  // the length byte and a name's window
  if (!holds(r.bytes, kRecordNameOffset, kField)) return copiedRecordName(r, spare);
  const size_t n = prefixedLength(r.bytes, kRecordNameOffset, kNameCapacity);
  const uint8_t* name = r.bytes.data + kRecordNameOffset + 1;
  return RecordName{name, findInNameWindow(name, n, 0)};
}

}  // namespace garnovik

#endif  // GARNOVIK_HOSTDATA_CATALOGUE_RECORD_H_
