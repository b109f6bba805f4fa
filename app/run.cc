#include "app/run.h"

#include <memory>
#include <new>

#include "app/banner.h"
#include "catalogue/record_selection.h"
#include "core/failure.h"
#include "core/messages.h"
#include "hostdata/catalogue.h"
#include "listing/listing_writer.h"
#include "platform/console.h"
#include "platform/listing_output.h"

namespace garnovik {

void readInputs(RunState& state) {
  readConfig(state.config, &state.inputs);
  // The listing's name is known: an interrupt from here on says it was not written.
  prepareInterruptMessage(configValue(state.config, 6));
  buildIncludeMap(state.config, state.include);
  loadAreas(state.areas, state.store, &state.inputs);
  state.catalogueDosPath = locateCatalogue(&state.inputs);
  state.cwd = currentDirectory();
  state.catalogue = locateDosFile(state.catalogueDosPath, state.cwd);
  Selection selection =
      makeSelection(state.config, state.include, state.combined, state.areas, state.store);
  scanCatalogue(state.catalogueDosPath, state.catalogue, selectRecordHandler, &selection,
                &state.inputs);
  try {
    completeAreaOrders(state.areas, state.store);
  } catch (const std::bad_alloc&) {
    failNoMemoryForEntry();
  }
}

void runStages(RunState& state) {
  readInputs(state);
  consoleWrite(bannerText());
  const std::string& listingPath = configValue(state.config, 6);
  ListingOutput out;
  OutputLocation location = locateDosOutput(listingPath, state.cwd, state.catalogue.driveRoot);
  if (location.status == OutputStatus::kCannotCreate) fail(fillMessage(kCannotCreate, listingPath));
  openListing(out, location.path, listingPath, state.inputs);
  consoleWriteMessage(kReadingLine, state.catalogueDosPath);
  ListingJob job;
  job.config = &state.config;
  job.today = state.today;
  job.combined = state.combined;
  job.areas = &state.areas;
  job.store = &state.store;
  writeListing(job, out);
  commitListing(out);

  // Nothing after the rename may fail: the listing is complete.
  consoleWriteMessage(kListingIsLine, listingPath);
}

int runProgram(int argc, char** argv) {
  (void)argv;
  installListingSignalHandlers();
  try {
    // The run's tables are large; they live on the heap for the whole run.
    std::unique_ptr<RunState> state = std::make_unique<RunState>();
    state->today = todayLocal();
    state->combined = argc > 1;
    consoleClearScreen();
    runStages(*state);
    return 0;
  } catch (const Failure& failure) {
    consoleWrite(failureText(failure));
    return 1;
  } catch (const std::bad_alloc&) {
    // Every stage that allocates per record reports its own message; memory
    // running out anywhere else gets the same one.
    consoleWrite(kNoMemoryForFiles);
    return 1;
  }
}

}  // namespace garnovik
