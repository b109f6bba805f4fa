// ALLFILES.DAT, the host's file catalogue: fixed slots of R bytes. The header
// stands in the first slot and the records fill the slots from offset R on.
// Integers are little-endian.
//
// Header:
//   | Offset | Width | Content                                            |
//   |--------|-------|----------------------------------------------------|
//   | 0      | 12    | not read                                           |
//   | 12     | 2     | R, the slot length                                 |
//
// Record:
//   | Offset | Width | Content                                            |
//   |--------|-------|----------------------------------------------------|
//   | 0      | 4     | slot marker: 0 in a record that is listed          |
//   | 4      | 4     | file size in bytes, signed                         |
//   | 8      | 13    | file name, length-prefixed, up to 12 characters    |
//   | 21     | 15    | password, length-prefixed, up to 14 characters     |
//   | 36     | 2     | file date: days since 1 January 1900, unsigned     |
//   | 74     | 1+n   | description, length-prefixed; 60 characters kept   |
//   | 137    | 2     | flags: 0x0008 password filter, 0x0040 offline      |
//   | 139    | 2     | download count, signed                             |
//   | 143    | 2     | area number, unsigned                              |
//   | other  |       | not read                                           |
#ifndef GARNOVIK_HOSTDATA_CATALOGUE_FORMAT_H_
#define GARNOVIK_HOSTDATA_CATALOGUE_FORMAT_H_

#include <cstddef>
#include <cstdint>

namespace garnovik {

// The flags' bits that the selection reads.
constexpr uint16_t FLAG_PASSWORD_FILTER = 0x0008;
constexpr uint16_t FLAG_OFFLINE = 0x0040;

// What the record's texts hold at the most: longer ones are cut.
constexpr size_t kNameCapacity = 12;
constexpr size_t kPasswordCapacity = 14;
constexpr size_t kDescriptionCapacity = 60;

constexpr size_t kCatalogueHeaderLength = 14;
constexpr size_t kSlotLengthOffset = 12;

constexpr size_t kRecordMarkerOffset = 0;
constexpr size_t kRecordSizeOffset = 4;
constexpr size_t kRecordNameOffset = 8;
constexpr size_t kRecordPasswordOffset = 21;
constexpr size_t kRecordDateOffset = 36;
constexpr size_t kRecordDescriptionOffset = 74;
constexpr size_t kRecordFlagsOffset = 137;
constexpr size_t kRecordDownloadsOffset = 139;
constexpr size_t kRecordAreaOffset = 143;
// A record must be this long to carry every field read.
constexpr size_t kMinRecordLength = 145;

}  // namespace garnovik

#endif  // GARNOVIK_HOSTDATA_CATALOGUE_FORMAT_H_
