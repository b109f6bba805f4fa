// Reads the file catalogue in blocks of whole slots and hands every block, in
// file order, to a handler, which takes its records one by one.
#ifndef GARNOVIK_HOSTDATA_CATALOGUE_H_
#define GARNOVIK_HOSTDATA_CATALOGUE_H_

#include <string>

#include "hostdata/byte_range.h"
#include "hostdata/catalogue_format.h"
#include "hostdata/catalogue_record.h"
#include "platform/file_access.h"

namespace garnovik {

// The slot length the header gives, or 0 when the header is cut short or the
// length cannot hold every field read (it is taken as a signed 16-bit number).
size_t decodeSlotLength(ByteRange header);

// Records as read, from a slot's start on: whole slots, and when the block
// is the file's last, perhaps a cut last slot.
struct RecordBlock {
  ByteRange bytes;
  size_t slotLength = 0;
  bool last = false;
};

// Calls record(CatalogueRecord) with every record of the block: each whole
// slot, and, in the file's last block, a cut last slot that still carries
// every field read. Each is handed as its first kMinRecordLength bytes,
// which hold every field read: a size the record's decoders know. Inline, so
// that a handler's work on each record joins the loop.
template <typename RecordFunction>
inline void forEachRecord(const RecordBlock& block, RecordFunction&& record) {
  const size_t slot = block.slotLength;
  const ByteRange bytes = block.bytes;
  size_t at = 0;
  for (; at + slot <= bytes.size; at += slot) {
    record(CatalogueRecord{ByteRange{bytes.data + at, kMinRecordLength}});
  }
  // A short last slot: a node may be writing it. It is used only when it
  // carries every field read.
  if (block.last && bytes.size - at >= kMinRecordLength) {
    record(CatalogueRecord{ByteRange{bytes.data + at, kMinRecordLength}});
  }
}

// Called with every block of records, in file order.
using RecordBlockHandler = void (*)(void* context, const RecordBlock& block);

// Reads the open catalogue from its start; dosPath is its path as the host
// wrote it, which the messages show. A catalogue of 0 bytes holds no records.
// Throws "Cannot read ...: damaged header" when its header is cut short or
// its slot length cannot hold the fields, and "Cannot read" on a read error.
// The file is read in large blocks, streamed. Returns the offset it read to.
uint64_t scanCatalogue(InputFile& file, const std::string& dosPath, RecordBlockHandler handler,
                       void* context);

}  // namespace garnovik

#endif  // GARNOVIK_HOSTDATA_CATALOGUE_H_
