// Reads the file catalogue slot by slot and hands every record, in file order,
// to a handler.
#ifndef GARNOVIK_HOSTDATA_CATALOGUE_H_
#define GARNOVIK_HOSTDATA_CATALOGUE_H_

#include <string>

#include "dospath/dos_path.h"
#include "hostdata/byte_range.h"
#include "platform/file_access.h"

namespace garnovik {

// Called once per record with its bytes: the whole slot, or a short last slot
// of at least the minimum record length (bytes it lacks read as zero).
using RecordHandler = void (*)(void* context, ByteRange record);

// The slot length the header gives, or 0 when the header is cut short or the
// length cannot hold every field read (it is taken as a signed 16-bit number).
size_t decodeSlotLength(ByteRange header);

// Hands every record of a block read from the records' start on to the
// handler: each whole slot, and, when the block is the file's last, a cut
// last slot that still carries every field read.
void decodeRecordBlock(ByteRange block, size_t slotLength, bool lastBlock, RecordHandler handler,
                       void* context);

// Told once, before the first record, how many records the catalogue holds
// as its size stands then.
using RecordCountHandler = void (*)(void* context, size_t records);

// Reads the catalogue found at location; dosPath is the path as the host
// wrote it, which the messages show. A catalogue of 0 bytes holds no records.
// Throws "Cannot locate" when it is missing, "Cannot read ...: damaged header"
// when its header is cut short or its slot length cannot hold the fields, and
// "Cannot read" on a read error. The file is read in large blocks, streamed.
void scanCatalogue(const std::string& dosPath, const LocatedFile& location, RecordHandler handler,
                   void* context, InputIdentities* inputs = nullptr,
                   RecordCountHandler counted = nullptr);

}  // namespace garnovik

#endif  // GARNOVIK_HOSTDATA_CATALOGUE_H_
