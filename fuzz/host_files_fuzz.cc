// The area and catalogue-location readers, on any bytes as FILEAREA.DAT and
// MAKEWILD.DAT.
#include <memory>

#include "core/failure.h"
#include "dospath/dos_path.h"
#include "fuzz/fuzz_support.h"
#include "hostdata/filearea.h"
#include "hostdata/makewild.h"

// Gives both files the same bytes, reads the areas, then tries to locate the catalogue at the path
// the second file yields; a Failure is an accepted end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace garnovik;
  enterFuzzDirectory();
  writeFuzzFile("filearea.dat", data, size);
  writeFuzzFile("makewild.dat", data, size);
  std::unique_ptr<AreaTable> areas = std::make_unique<AreaTable>();
  try {
    InputFile fileArea;
    // A Failure from the areas skips the MAKEWILD.DAT half for that input.
    if (openNodeFile(fileArea, "filearea.dat", "FILEAREA.DAT")) readAreas(fileArea, *areas);
    InputFile makewild;
    if (!openNodeFile(makewild, "makewild.dat", "MAKEWILD.DAT")) return 0;
    std::string path = readCataloguePath(makewild);
    locateDosFile(path);
  } catch (const Failure&) {
  }
  return 0;
}
