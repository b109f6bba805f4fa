// The run sequence: every stage once, in a fixed order. A stage that fails
// throws its Failure; runProgram prints it and returns status 1.
#ifndef GARNOVIK_APP_RUN_H_
#define GARNOVIK_APP_RUN_H_

#include <string>

#include "catalogue/file_list.h"
#include "config/area_selection.h"
#include "config/config.h"
#include "hostdata/areas.h"
#include "platform/date.h"
#include "dospath/dos_path.h"

namespace garnovik {

// Everything the run builds, owned by the program entry for the whole run.
struct RunState {
  CalendarDate today;
  bool combined = false;  // any command-line argument; its text is never read
  ConfigValues config;
  IncludeMap include;
  FileStore store;
  AreaTable areas;
  std::string cwd;               // the physical current directory
  std::string catalogueDosPath;  // as the host wrote it; the messages show it
  LocatedFile catalogue;         // where it was found, and the drive root
  InputIdentities inputs;        // every file read, which the listing must never replace
};

// The stages up to the complete order of every list; throws Failure.
void readInputs(RunState& state);

// Runs the stages after the screen is cleared; throws Failure.
void runStages(RunState& state);

// The program entry: returns the exit status.
int runProgram(int argc, char** argv);

}  // namespace garnovik

#endif  // GARNOVIK_APP_RUN_H_
