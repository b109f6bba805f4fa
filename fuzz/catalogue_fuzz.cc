// The catalogue scan with record selection, filing and ordering, on any
// bytes as ALLFILES.DAT, through the run's own stage. The first byte picks
// the switches and the mode.
#include <memory>
#include <vector>

#include "app/run.h"
#include "catalogue/name_order.h"
#include "core/failure.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace garnovik;
  if (size == 0) return 0;
  enterFuzzDirectory();
  const uint8_t mode = data[0];
  writeFuzzFile("ALLFILES.DAT", data + 1, size - 1);

  static const char kSwitches[] = {'N', 'O', 'S', 'Y'};
  std::unique_ptr<RunState> state = std::make_unique<RunState>();
  state->config.value = {
      "T", std::string(1, kSwitches[mode & 3]),       "Y", (mode & 16) ? "1,3,999" : "", "2",
      "L", std::string(1, kSwitches[(mode >> 2) & 3])};
  state->config.count = 7;
  state->combined = (mode & 64) != 0;
  buildIncludeMap(state->config, state->include);
  state->areas.count = (mode & 32) ? 0 : 4;
  try {
    makeAreaLists(*state);
    state->catalogueDosPath = "ALLFILES.DAT";
    state->catalogue = locateDosFile(state->catalogueDosPath);
    selectAndOrder(*state);
    // Every entry filed is in its list's order once, and only there.
    uint32_t listed = 0;
    for (int a = 1; a <= state->lists.count; ++a) {
      const FileList& list = state->lists.list[static_cast<size_t>(a)];
      const NameKey* keys = orderAreaList(state->lists, a);
      const size_t n = keyCount(list.keys);
      for (size_t k = 1; k < n; ++k) {
        // Names ascend; equal names stand together.
        const NameKey& a = keys[k - 1];
        const NameKey& b = keys[k];
        if (a.high > b.high || (a.high == b.high && a.low > b.low)) __builtin_trap();
      }
      listed += static_cast<uint32_t>(n);
    }
    if (listed + static_cast<uint32_t>(state->lists.count) != state->store.entryCount) {
      __builtin_trap();
    }
  } catch (const Failure&) {
  }
  return 0;
}
