#include "app/run.h"

#include <initializer_list>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "app/banner.h"
#include "app/refusal_text.h"
#include "catalogue/name_order.h"
#include "catalogue/record_selection.h"
#include "core/dos_text.h"
#include "core/failure.h"
#include "core/messages.h"
#include "dospath/host_input.h"
#include "hostdata/catalogue.h"
#include "hostdata/makewild.h"
#include "listing/file_sink.h"
#include "listing/listing_output.h"
#include "listing/listing_writer.h"
#include "platform/console.h"
#include "platform/folder.h"
#include "platform/identity.h"

namespace garnovik {
namespace {

void printProgress(void*, int area, std::string_view name) {
  consoleWrite(fillMessage(kProcessingLine, std::to_string(area), name));
}

void printWarnings(const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) consoleError(warning);
}

void printWarning(const std::string& warning) {
  if (!warning.empty()) consoleError(warning);
}

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The drive a DOS path names ("D:"), or "" when it names none.
std::string driveOf(std::string_view dosPath) {
  size_t at = dosPath.find_first_not_of(" \t");
  if (at == std::string_view::npos || dosPath.size() < at + 2 || dosPath[at + 1] != ':') return "";
  const char letter = asciiUpper(dosPath[at]);
  if (letter < 'A' || letter > 'Z') return "";
  return std::string(1, letter) + ":";
}

// A listing path on another drive than the catalogue's (C: when the
// catalogue's path names none) lands under the catalogue's drive root all
// the same: the line that says so, or "".
std::string otherDriveWarning(const RunState& state) {
  const std::string listing = driveOf(listingPath(state.config));
  if (listing.empty()) return std::string();
  std::string catalogue = driveOf(state.catalogueDosPath);
  if (catalogue.empty()) catalogue = "C:";
  if (listing == catalogue) return std::string();
  return state.configName + ":" + std::to_string(state.config.line[5]) +
         ": the listing's drive " + listing + " is not the catalogue's (" + catalogue +
         "); it is written under the catalogue's drive all the same";
}

// Another name among the run folder's names that differs from the one read
// only in case: the line that names both, or "".
std::string caseVariantWarning(const std::vector<std::string>& names, std::string_view dosName,
                               const std::string& read) {
  std::string others;
  for (const std::string& name : names) {
    if (name == read || !equalsIgnoringAsciiCase(name, dosName)) continue;
    others += (others.empty() ? "" : ", ") + name;
  }
  if (others.empty()) return std::string();
  return shownHostPath(read) + ": " + others +
         " stands beside it, a name that differs only in case; the run read " + read;
}

// A failure's reason; a privileged run's names whom it acted as, for an
// operator who reads "Permission denied" in root's mail.
void printReason(const Failure& failure) {
  const std::string_view reason = failureReason(failure);
  if (reason.empty()) return;
  if (actingAs().empty() || failure.fixedReason != nullptr) {
    consoleError(reason);
    return;
  }
  try {
    consoleError(std::string(reason) + " (acting as " + actingAs() + ")");
  } catch (const std::bad_alloc&) {
    consoleError(reason);
  }
}

bool isOneOf(std::string_view text, std::initializer_list<std::string_view> options) {
  for (std::string_view option : options) {
    if (text == option) return true;
  }
  return false;
}

}  // namespace

void makeAreaLists(RunState& state) {
  try {
    createAreaLists(state.lists, state.areas.count, state.store);
  } catch (const std::bad_alloc&) {
    fail(kNoMemoryForAreas, kReasonNoMemory);
  }
}

namespace {

// The host's files in the node, each opened here and handed to its reader;
// every file read is kept among the inputs, which the listing never
// replaces.
void openHostFile(InputFile& file, const char* dosName, const char* displayName,
                  const char* message, RunState& state) {
  if (!openNodeFile(file, dosName, displayName)) {
    // Missing in any case: named as the program looks for it.
    const std::string& shown = file.error == kErrorNotFound ? file.displayName : file.shownPath;
    fail(message, fileReason(shown, errorText(file.error)));
  }
  recordInput(&state.inputs, file.identity);
}

// The catalogue where the walk found it; read again, whatever its name in
// the same folder holds now.
void openCatalogue(InputFile& file, RunState& state, int reading) {
  const std::string& dosPath = state.catalogueDosPath;
  const LocatedFile& location = state.catalogue;
  const Walked& walked = location.walked;
  if (!walked.matched) {
    fail(fillMessage(kCannotLocate, dosPath), fileReason(walked.shown, errorText(walked.error)));
  }
  bool opened = false;
  if (reading == 1) {
    opened = openWalked(file, walked, dosPath);
  } else {
    file.displayName = dosPath;
    file.shownPath = walked.shown;
    file.error = openForReadingAt(walked.folder, walked.name, nullptr, file);
    opened = file.error == 0;
  }
  if (!opened) {
    fail(fillMessage(kCannotLocate, dosPath), fileReason(file.shownPath, errorText(file.error)));
  }
  recordInput(&state.inputs, file.identity);
}

// The lists and the store as a new run has them, for a catalogue read again.
void clearSelection(RunState& state) {
  for (FileList& list : state.lists.list) list = FileList{};
  state.lists.keyArena = KeyArena{};
  state.lists.orderRoom.reset();
  state.lists.orderScratch.reset();
  state.lists.count = 0;
  state.store = FileStore{};
  makeAreaLists(state);
}

// Whether the catalogue read is still what its name holds, at least as long
// as what was read: a node that replaced it or cut it short meanwhile leaves
// a listing that matches neither version. One that grew, or whose records
// changed in place (download counts), is listed as read.
bool catalogueHeld(const InputFile& read, uint64_t offset, RunState& state) {
  const int64_t size = inputSize(read);
  if (size >= 0 && static_cast<uint64_t>(size) < offset) return false;
  InputFile now;
  const Walked& walked = state.catalogue.walked;
  if (openForReadingAt(walked.folder, walked.name, nullptr, now) != 0) return false;
  return now.identity == read.identity;
}

constexpr int kCatalogueReadings = 3;

}  // namespace

void selectAndOrder(RunState& state) {
  for (int reading = 1;; ++reading) {
    InputFile catalogue;
    openCatalogue(catalogue, state, reading);
    uint64_t offset = 0;
    try {
      if (reading > 1) clearSelection(state);
      Selection selection =
          makeSelection(state.config, state.include, state.combined, state.lists, state.store);
      offset = scanCatalogue(catalogue, state.catalogueDosPath, selectRecordsHandler, &selection);
    } catch (const std::bad_alloc&) {
      fail(kNoMemoryForFiles, kReasonNoMemory);
    }
    if (catalogueHeld(catalogue, offset, state)) break;
    if (reading == kCatalogueReadings) {
      fail(fillMessage(kCannotRead, state.catalogueDosPath),
           fileReason(catalogue.shownPath, "it was replaced or cut short while it was read, " +
                                               std::to_string(kCatalogueReadings) +
                                               " times running"));
    }
  }
  try {
    prepareAreaOrders(state.lists);
  } catch (const std::bad_alloc&) {
    fail(kNoMemoryForFiles, kReasonNoMemory);
  }
}

void readInputs(RunState& state) {
  // Whom the run acts as is settled before anything of the node is opened.
  IdentityOutcome identity;
  if (!settleIdentity(identity)) fail(bannerText(), refusalText(identity));
  InputFile configFile;
  openConfig(configFile, &state.inputs);
  state.configName = shownHostPath(configFile.shownPath);
  readOpenConfig(state.config, configFile);
  const std::string& path = listingPath(state.config);
  // The listing's name is known: an interrupt from here on says it was not written.
  prepareInterruptMessage(path, path);
  // The run folder's names, listed once for the warnings about names that
  // differ only in case (none where it cannot be listed).
  std::vector<std::string> names;
  {
    Folder run;
    if (openRunFolder(run) == 0) listFolder(run, names);
  }
  printWarning(caseVariantWarning(names, "garnovik.cfg", configFile.foundPath));
  printWarnings(switchWarnings(state.config, state.configName));
  printWarnings(areaListWarnings(state.config, state.configName));
  buildIncludeMap(state.config, state.include);
  {
    InputFile fileArea;
    openHostFile(fileArea, "filearea.dat", "FILEAREA.DAT", kCantOpenFileArea, state);
    printWarning(caseVariantWarning(names, "filearea.dat", fileArea.foundPath));
    readAreas(fileArea, state.areas);
  }
  printWarning(noAreaSelectedWarning(state.config, state.include, state.areas.count,
                                     state.configName));
  makeAreaLists(state);
  {
    InputFile makewild;
    openHostFile(makewild, "makewild.dat", "MAKEWILD.DAT", kCantOpenMakewild, state);
    // A run that stays root takes the catalogue's place from a file that
    // root alone may write.
    const std::string others =
        runStaysRoot() ? writersText(whoElseMayWrite(makewild)) : std::string();
    if (!others.empty()) {
      fail(kCantOpenMakewild, fileReason(makewild.shownPath,
                                         others + " may write it, which a run that stays root "
                                                  "does not read: " + actAsBoardUserFix()));
    }
    printWarning(caseVariantWarning(names, "makewild.dat", makewild.foundPath));
    state.catalogueDosPath = readCataloguePath(makewild);
  }
  printWarning(otherDriveWarning(state));
  state.catalogue = locateDosFile(state.catalogueDosPath);
  state.listing = locateDosOutput(path, state.catalogue);
  if (state.listing.error == 0) prepareInterruptMessage(path, state.listing.shown);
  selectAndOrder(state);
}

void runStages(RunState& state) {
  readInputs(state);
  consoleWrite(bannerText());
  const std::string& path = listingPath(state.config);
  ListingOutput out;
  if (path.find_first_not_of(" \t") == std::string::npos) {
    fail(fillMessage(kCannotCreate, path), state.configName + ":" +
                                               std::to_string(state.config.line[5]) +
                                               ": the listing path is empty");
  }
  openListing(out, state.listing, path, state.inputs);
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
  // A request for help must not rewrite a public file: the one argument
  // whose text is read.
  if (argc == 2 && isOneOf(argv[1], {"--help", "-h", "/?"})) {
    consoleWriteOwnText(kUsageText);
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    consoleWriteOwnText(fillMessage(kVersionLine, GARNOVIK_VERSION));
    return 0;
  }
  // Any argument makes the combined listing; one that looks like an option
  // may have been meant as one, so the run says what it did with it.
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') {
      consoleError(fillMessage(kOptionLikeArgument, argv[i]));
      break;
    }
  }
  setConsoleEscapesControlBytes(consoleIsTerminal());
  holdRunFolder();
  installInterruptHandlers();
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
    printReason(failure);
    return 1;
  } catch (const std::bad_alloc&) {
    // Memory running out outside the stages that name their own message
    // (the configuration's strings, paths, the run state, the listing's text).
    consoleWrite(kNoMemoryForFiles);
    consoleError(kReasonNoMemory);
    return 1;
  }
}

}  // namespace garnovik
