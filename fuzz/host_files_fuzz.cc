// The area and catalogue-location readers, on any bytes as FILEAREA.DAT and
// MAKEWILD.DAT.
#include <memory>

#include "catalogue/file_list.h"
#include "fuzz/fuzz_support.h"
#include "hostdata/areas.h"
#include "dospath/dos_path.h"
#include "core/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace garnovik;
  enterFuzzDirectory();
  writeFuzzFile("filearea.dat", data, size);
  writeFuzzFile("makewild.dat", data, size);
  std::unique_ptr<AreaTable> areas = std::make_unique<AreaTable>();
  FileStore store;
  try {
    loadAreas(*areas, store);
    std::string path = locateCatalogue();
    locateDosFile(path, currentDirectory());
  } catch (const Failure&) {
  }
  return 0;
}
