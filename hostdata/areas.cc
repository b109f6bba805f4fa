/*
 * Reads area records into a table of named file lists, and builds the catalogue's DOS path from a
 * second file. Names and directory text both go through copyLengthPrefixed, bounded by the bytes
 * actually read. loadAreas has to run before completeAreaOrders, which visits slots 1 to count
 * only.
 */
#include "hostdata/areas.h"

#include <new>
#include <vector>

#include "core/failure.h"
#include "core/messages.h"
#include "dospath/dos_path.h"
#include "hostdata/length_prefixed.h"
#include "hostdata/makewild_format.h"
#include "platform/file_access.h"

namespace garnovik {
void loadAreas(AreaTable& areas, FileStore& store, InputIdentities* inputs) {
  InputFile file;
  if (!openHomeNodeFile(file, "filearea.dat", "FILEAREA.DAT")) {
    fail(kCantOpenFileArea);
  }
  recordInput(inputs, file.identity);
  uint8_t record[kAreaRecordLength];
  int k = 1;
  while (k <= kMaxAreas) {
    size_t got = readInput(file, record, sizeof record);
    // One byte is enough for a record: with records of 303 bytes, a file of 607 gives two full
    // areas and a third from the last byte.
    if (got < 1) break;
    AreaEntry& area = areas.slot[static_cast<size_t>(k)];
    try {
      area.files = newFileList(store);
    } catch (const std::bad_alloc&) {
      fail(kNoMemoryForAreas);
    }
    // A short last record gives only the name characters actually read.
    area.nameLength = static_cast<uint8_t>(
        copyLengthPrefixed(ByteRange{record, got}, kAreaNameOffset, area.name, kAreaNameCapacity));
    ++k;
  }
  closeInput(file);
  // k is one past the last filled slot, whether the file ended or the table is full.
  areas.count = k - 1;
}

void completeAreaOrders(AreaTable& areas, FileStore& store) {
  std::vector<FileList*> lists;
  lists.reserve(static_cast<size_t>(areas.count));
  for (int a = 1; a <= areas.count; ++a) lists.push_back(&areas.slot[static_cast<size_t>(a)].files);
  completeFileOrders(store, lists.data(), lists.size());
}

std::string locateCatalogue(InputIdentities* inputs) {
  InputFile file;
  if (!openHomeNodeFile(file, "makewild.dat", "MAKEWILD.DAT")) {
    fail(kCantOpenMakewild);
  }
  recordInput(inputs, file.identity);
  uint8_t field[1 + kCatalogueDirectoryMaxLength];
  seekInput(file, static_cast<int64_t>(kCatalogueDirectoryOffset));
  // A file that ends before or inside the field makes got short, and the copy below sees only
  // those bytes.
  size_t got = readInput(file, field, sizeof field);
  closeInput(file);
  char directory[kCatalogueDirectoryMaxLength];
  size_t length =
      copyLengthPrefixed(ByteRange{field, got}, 0, directory, kCatalogueDirectoryMaxLength);
  return std::string(directory, length) + kCatalogueFileName;
}

}  // namespace garnovik
