// The catalogue scan with record selection and filing, on any bytes as
// ALLFILES.DAT. The first byte picks the switches and the mode.
#include <memory>
#include <vector>

#include "catalogue/file_list.h"
#include "catalogue/record_selection.h"
#include "config/area_selection.h"
#include "fuzz/fuzz_support.h"
#include "hostdata/areas.h"
#include "hostdata/catalogue.h"
#include "dospath/dos_path.h"
#include "core/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace garnovik;
  if (size == 0) return 0;
  enterFuzzDirectory();
  const uint8_t mode = data[0];
  writeFuzzFile("ALLFILES.DAT", data + 1, size - 1);

  static const char kSwitches[] = {'N', 'O', 'S', 'Y'};
  ConfigValues config;
  config.value = {
      "T", std::string(1, kSwitches[mode & 3]),       "Y", (mode & 16) ? "1,3,999" : "", "2",
      "L", std::string(1, kSwitches[(mode >> 2) & 3])};
  config.count = 7;
  IncludeMap include;
  buildIncludeMap(config, include);
  std::unique_ptr<AreaTable> areas = std::make_unique<AreaTable>();
  FileStore store;
  areas->count = (mode & 32) ? 0 : 4;
  for (int a = 1; a <= areas->count; ++a)
    areas->slot[static_cast<size_t>(a)].files = newFileList(store);
  Selection selection = makeSelection(config, include, (mode & 64) != 0, *areas, store);
  try {
    scanCatalogue("ALLFILES.DAT", locateDosFile("ALLFILES.DAT", currentDirectory()),
                  selectRecordHandler, &selection);
    completeAreaOrders(*areas, store);
    // Every entry filed is reached once by its list's walk.
    uint32_t walked = 0;
    for (int a = 1; a <= areas->count; ++a) {
      const FileList& list = areas->slot[static_cast<size_t>(a)].files;
      for (uint32_t i = firstEntry(store, list); i != kNoEntry; i = entryAt(store, i).next) {
        ++walked;
      }
    }
    if (walked + static_cast<uint32_t>(areas->count) != store.entryCount) __builtin_trap();
  } catch (const Failure&) {
  }
  return 0;
}
