#include "hostdata/filearea.h"

#include "dospath/host_input.h"
#include "hostdata/length_prefixed.h"

namespace garnovik {

void decodeAreaRecord(ByteRange record, AreaEntry& area) {
  area.nameLength = static_cast<uint8_t>(
      copyLengthPrefixed(record, kAreaNameOffset, area.name, kAreaNameCapacity));
}

void readAreas(InputFile& file, AreaTable& areas) {
  uint8_t record[kAreaRecordLength];
  int k = 1;
  while (k <= kMaxAreas) {
    size_t got = readInput(file, record, sizeof record);
    if (got < 1) break;
    decodeAreaRecord(ByteRange{record, got}, areas.slot[static_cast<size_t>(k)]);
    ++k;
  }
  closeInput(file);
  areas.count = k - 1;
}

}  // namespace garnovik
