// The run sequence: every stage once, in a fixed order, over plain data. A
// stage that fails throws its Failure; runProgram prints it and returns
// status 1. Memory running out is mapped to its message here and nowhere
// else: "Error 159" while the areas' lists are made, "error 203" anywhere
// else.
#ifndef GARNOVIK_APP_RUN_H_
#define GARNOVIK_APP_RUN_H_

#include <string>

#include "catalogue/area_lists.h"
#include "catalogue/file_store.h"
#include "config/area_selection.h"
#include "config/config.h"
#include "dospath/dos_path.h"
#include "hostdata/filearea.h"
#include "platform/date.h"
#include "platform/file_access.h"

namespace garnovik {

// Everything the run builds, owned by the program entry for the whole run.
struct RunState {
  CalendarDate today;
  bool combined = false;  // any command-line argument; its text is never read
  ConfigValues config;
  IncludeMap include;
  FileStore store;
  AreaTable areas;
  AreaLists lists;
  std::string catalogueDosPath;  // as the host wrote it; the messages show it
  LocatedFile catalogue;         // where it was found, and the drive root
  Walked listing;                // where the listing goes, found once
  std::string configName;        // garnovik.cfg as found, which the reasons name
  InputIdentities inputs;        // every file read, which the listing must never replace
};

// Gives every area of state.areas its empty list; "Error 159" when memory
// runs out.
void makeAreaLists(RunState& state);

// Scans the catalogue found at state.catalogue, files every selected record
// and puts every list in name order; "error 203" when memory runs out.
void selectAndOrder(RunState& state);

// The stages up to the complete order of every list; throws Failure.
void readInputs(RunState& state);

// Runs the stages after the screen is cleared; throws Failure.
void runStages(RunState& state);

// The program entry: returns the exit status. A lone --help, -h or /? prints
// the usage and --version the version, touching nothing else; any other
// argument, or more than one, makes the combined listing.
int runProgram(int argc, char** argv);

}  // namespace garnovik

#endif  // GARNOVIK_APP_RUN_H_
