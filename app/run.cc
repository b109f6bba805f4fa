#include "app/run.h"

#include <memory>
#include <new>

#include "app/banner.h"
#include "catalogue/name_order.h"
#include "catalogue/record_selection.h"
#include "core/failure.h"
#include "core/messages.h"
#include "hostdata/catalogue.h"
#include "hostdata/makewild.h"
#include "listing/file_sink.h"
#include "listing/listing_writer.h"
#include "platform/console.h"
#include "platform/listing_output.h"

namespace garnovik {
namespace {

void printProgress(void*, int area, std::string_view name) {
  consoleWrite(fillMessage(kProcessingLine, std::to_string(area), name));
}

}  // namespace

void makeAreaLists(RunState& state) {
  try {
    createAreaLists(state.lists, state.areas.count, state.store);
  } catch (const std::bad_alloc&) {
    fail(kNoMemoryForAreas);
  }
}

void selectAndOrder(RunState& state) {
  try {
    Selection selection =
        makeSelection(state.config, state.include, state.combined, state.lists, state.store);
    scanCatalogue(state.catalogueDosPath, state.catalogue, selectRecordsHandler, &selection,
                  &state.inputs, expectRecordsHandler);
    completeAreaOrders(state.lists);
  } catch (const std::bad_alloc&) {
    fail(kNoMemoryForFiles);
  }
}

void readInputs(RunState& state) {
  readConfig(state.config, &state.inputs);
  // The listing's name is known: an interrupt from here on says it was not written.
  prepareInterruptMessage(listingPath(state.config));
  buildIncludeMap(state.config, state.include);
  loadAreas(state.areas, &state.inputs);
  makeAreaLists(state);
  state.catalogueDosPath = locateCatalogue(&state.inputs);
  state.cwd = currentDirectory();
  state.catalogue = locateDosFile(state.catalogueDosPath, state.cwd);
  // The listing to be replaced gives back its cached pages before the tables
  // take their memory.
  OutputLocation listing =
      locateDosOutput(listingPath(state.config), state.cwd, state.catalogue.driveRoot);
  if (listing.status == OutputStatus::kExisting) releaseReplacedListing(listing.path, state.inputs);
  selectAndOrder(state);
}

void runStages(RunState& state) {
  readInputs(state);
  consoleWrite(bannerText());
  const std::string& path = listingPath(state.config);
  ListingOutput out;
  OutputLocation location = locateDosOutput(path, state.cwd, state.catalogue.driveRoot);
  if (location.status == OutputStatus::kCannotCreate) fail(fillMessage(kCannotCreate, path));
  openListing(out, location.path, path, state.inputs);
  consoleWriteMessage(kReadingLine, state.catalogueDosPath);
  ListingJob job;
  job.config = &state.config;
  job.today = state.today;
  job.combined = state.combined;
  job.areas = &state.areas;
  job.lists = &state.lists;
  job.store = &state.store;
  job.progress = printProgress;
  FileSink sink(out);
  writeListing(job, sink);
  commitListing(out);

  // Nothing after the rename may fail: the listing is complete.
  consoleWriteMessage(kListingIsLine, path);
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
    // Memory running out outside the stages that name their own message
    // (the configuration's strings, paths, the run state, the listing's text).
    consoleWrite(kNoMemoryForFiles);
    return 1;
  }
}

}  // namespace garnovik
