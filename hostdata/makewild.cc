#include "hostdata/makewild.h"

#include "dospath/host_input.h"
#include "hostdata/length_prefixed.h"
#include "hostdata/makewild_format.h"

namespace garnovik {

std::string decodeCataloguePath(ByteRange field) {
  char directory[kCatalogueDirectoryMaxLength];
  size_t length = copyLengthPrefixed(field, 0, directory, kCatalogueDirectoryMaxLength);
  // No separator is added: C:\WC\FILES gives C:\WC\FILESALLFILES.DAT.
  return std::string(directory, length) + kCatalogueFileName;
}

std::string readCataloguePath(InputFile& file) {
  uint8_t field[1 + kCatalogueDirectoryMaxLength];
  seekInput(file, static_cast<int64_t>(kCatalogueDirectoryOffset));
  size_t got = readInput(file, field, sizeof field);
  closeInput(file);
  return decodeCataloguePath(ByteRange{field, got});
}

}  // namespace garnovik
