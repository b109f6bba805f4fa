#include "hostdata/makewild.h"

#include "core/failure.h"
#include "core/messages.h"
#include "dospath/dos_path.h"
#include "hostdata/length_prefixed.h"
#include "hostdata/makewild_format.h"
#include "platform/file_system.h"
#include "platform/identity.h"

namespace garnovik {

std::string decodeCataloguePath(ByteRange field) {
  char directory[kCatalogueDirectoryMaxLength];
  size_t length = copyLengthPrefixed(field, 0, directory, kCatalogueDirectoryMaxLength);
  return std::string(directory, length) + kCatalogueFileName;
}

std::string locateCatalogue(InputIdentities* inputs) {
  InputFile file;
  if (!openHomeNodeFile(file, "makewild.dat", "MAKEWILD.DAT")) {
    fail(kCantOpenMakewild, fileReason(file.shownPath, errorText(file.error)));
  }
  // A run that stays root takes the catalogue's place from a file that
  // root alone may write.
  if (runStaysRoot()) {
    const std::string others = whoElseMayWrite(file);
    if (!others.empty()) {
      closeInput(file);
      fail(kCantOpenMakewild, fileReason(file.shownPath, others + " may write it, which a run "
                                         "that stays root does not read: " + actAsBoardUserFix()));
    }
  }
  recordInput(inputs, file.identity);
  uint8_t field[1 + kCatalogueDirectoryMaxLength];
  seekInput(file, static_cast<int64_t>(kCatalogueDirectoryOffset));
  size_t got = readInput(file, field, sizeof field);
  closeInput(file);
  return decodeCataloguePath(ByteRange{field, got});
}

}  // namespace garnovik
