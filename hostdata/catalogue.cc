/*
 * Takes the slot length from the header, moves past the header's slot and streams the rest to a
 * handler in blocks of whole slots, so no record straddles two calls. A header that yields slot
 * length 0 ends in a Failure before any block is handed on.
 */
#include "hostdata/catalogue.h"

#include <vector>

#include "core/failure.h"
#include "core/messages.h"
#include "dospath/host_input.h"
#include "hostdata/catalogue_format.h"
#include "platform/file_access.h"
#include "platform/system.h"

namespace garnovik {
namespace {

// Blocks small enough to stay in the processor's cache between the read and
// the records' use.
constexpr size_t kBlockTarget = size_t{128} * 1024;

[[noreturn]] void failDamagedHeader(const std::string& dosPath, const InputFile& file) {
  fail(fillMessage(kDamagedHeader, dosPath),
       fileReason(file.shownPath, errorText(kReasonDamagedHeader)));
}

}  // namespace

size_t decodeSlotLength(ByteRange header) {
  if (header.size < kCatalogueHeaderLength) return 0;
  int slotLength = decodeI16(header, kSlotLengthOffset);
  if (slotLength < static_cast<int>(kMinRecordLength)) return 0;
  return static_cast<size_t>(slotLength);
}

uint64_t scanCatalogue(InputFile& file, const std::string& dosPath, RecordBlockHandler handler,
                       void* context) {
  uint8_t header[kCatalogueHeaderLength];
  size_t got = readInput(file, header, sizeof header);
  if (got == 0) return 0;  // an empty catalogue lists nothing
  const size_t slot = decodeSlotLength(ByteRange{header, got});
  if (slot == 0) failDamagedHeader(dosPath, file);
  seekInput(file, static_cast<int64_t>(slot));

  // Slots of 160 bytes give 131072 / 160 = 819 to a block, 131040 bytes.
  const size_t slotsPerBlock = kBlockTarget / slot > 0 ? kBlockTarget / slot : 1;
  std::vector<uint8_t> block(slotsPerBlock * slot);
  uint64_t offset = slot;
  for (;;) {
    size_t n = readInput(file, block.data(), block.size());
    offset += n;
    // A short read marks the end. A file that ends exactly on a block's edge gets one more call,
    // with 0 bytes and last set.
    bool last = n < block.size();
    handler(context, RecordBlock{ByteRange{block.data(), n}, slot, last});
    if (last) break;
  }
  return offset;
}

}  // namespace garnovik
