// The configuration reader and the area lists, on any bytes as garnovik.cfg.
#include <memory>

#include "config/area_selection.h"
#include "config/config.h"
#include "core/failure.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace garnovik;
  enterFuzzDirectory();
  writeFuzzFile("garnovik.cfg", data, size);
  ConfigValues config;
  try {
    InputFile file;
    openConfig(file, nullptr);
    readOpenConfig(config, file);
  } catch (const Failure&) {
  }
  IncludeMap map;
  buildIncludeMap(config, map);
  return 0;
}
