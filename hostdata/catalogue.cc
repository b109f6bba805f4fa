#include "hostdata/catalogue.h"

#include <memory>
#include <vector>

#include "hostdata/catalogue_format.h"
#include "core/failure.h"
#include "platform/file_access.h"
#include "core/messages.h"

namespace garnovik {
namespace {

// Blocks small enough to stay in the processor's cache between the read and
// the records' use.
constexpr size_t kBlockTarget = size_t{128} * 1024;

[[noreturn]] void failDamagedHeader(const std::string& dosPath) {
  fail(fillMessage(kDamagedHeader, dosPath));
}

}  // namespace

void scanCatalogue(const std::string& dosPath, const LocatedFile& location, RecordHandler handler,
                   void* context, InputIdentities* inputs) {
  InputFile file;
  if (!location.found || !openInput(file, location.path, dosPath)) {
    fail(fillMessage(kCannotLocate, dosPath));
  }
  recordInput(inputs, file.identity);
  uint8_t header[kCatalogueHeaderLength];
  size_t got = readInput(file, header, sizeof header);
  if (got == 0) return;  // an empty catalogue lists nothing
  if (got < sizeof header) failDamagedHeader(dosPath);
  // The seek takes the slot length as a signed 16-bit number.
  int slotLength = decodeI16(ByteRange{header, got}, kSlotLengthOffset);
  if (slotLength < static_cast<int>(kMinRecordLength)) failDamagedHeader(dosPath);
  const size_t slot = static_cast<size_t>(slotLength);
  seekInput(file, slotLength);

  const size_t slotsPerBlock = kBlockTarget / slot > 0 ? kBlockTarget / slot : 1;
  std::vector<uint8_t> block(slotsPerBlock * slot);
  for (;;) {
    size_t n = readInput(file, block.data(), block.size());
    size_t at = 0;
    for (; at + slot <= n; at += slot) handler(context, ByteRange{block.data() + at, slot});
    if (n < block.size()) {
      // A short last slot: a node may be writing it. It is used only when it
      // carries every field read.
      if (n - at >= kMinRecordLength) handler(context, ByteRange{block.data() + at, n - at});
      break;
    }
  }
  closeInput(file);
}

}  // namespace garnovik
