#include "app/run.h"

#include <memory>
#include <new>

#include "app/banner.h"
#include "platform/console.h"
#include "platform/failure.h"

namespace garnovik {

void runStages(RunState& state) {
  readConfig(state.config);
  buildIncludeMap(state.config, state.include);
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
