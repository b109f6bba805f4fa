#include "app/run.h"

#include <memory>
#include <new>

#include "app/banner.h"
#include "catalogue/record_selection.h"
#include "hostdata/catalogue.h"
#include "platform/console.h"
#include "platform/failure.h"

namespace garnovik {

void readInputs(RunState& state) {
  readConfig(state.config);
  buildIncludeMap(state.config, state.include);
  loadAreas(state.areas, state.store);
  state.catalogueDosPath = locateCatalogue();
  state.catalogue = locateDosFile(state.catalogueDosPath, currentDirectory());
  Selection selection =
      makeSelection(state.config, state.include, state.combined, state.areas, state.store);
  scanCatalogue(state.catalogueDosPath, state.catalogue, selectRecordHandler, &selection);
  try {
    for (int a = 1; a <= state.areas.count; ++a) {
      completeFileOrder(state.store, state.areas.slot[static_cast<size_t>(a)].files);
    }
  } catch (const std::bad_alloc&) {
    failNoMemoryForEntry();
  }
}

void runStages(RunState& state) {
  readInputs(state);
}

int runProgram(int argc, char** argv) {
  (void)argv;
  try {
    // The run's tables are large; they live on the heap for the whole run.
    std::unique_ptr<RunState> state = std::make_unique<RunState>();
    state->today = todayLocal();
    state->combined = argc > 1;
    consoleClearScreen();
    runStages(*state);
    return 0;
  } catch (const Failure& failure) {
    consoleWrite(failure.message);
    return 1;
  }
}

}  // namespace garnovik
