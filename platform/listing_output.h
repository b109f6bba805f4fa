// Writing the listing without ever damaging the last good one. Callers
// download the listing while the host runs, and a full disk must not destroy
// it: the new text goes to a temporary file in the target's directory, every
// write checked, then flushed to disk and renamed over the target. On any
// failure, or SIGINT, SIGTERM or SIGHUP, the temporary file is removed and the
// old listing stays as it was.
//
// An existing target keeps its permission bits; a new file gets those of a
// plain create (0666 less the umask). The rename makes a new file: other hard
// links to the old listing keep the old text, and the file belongs to the user
// who ran the program. A symbolic link to the listing stays a link.
#ifndef GARNOVIK_PLATFORM_LISTING_OUTPUT_H_
#define GARNOVIK_PLATFORM_LISTING_OUTPUT_H_

#include <cstdint>
#include <string>

#include "platform/dos_path.h"

namespace garnovik {

struct ListingOutput {
  intptr_t handle = -1;     // the temporary file while it is open, -1 otherwise
  std::string tempPath;     // set while the temporary file exists
  std::string targetPath;   // the final file, links followed
  std::string displayName;  // the path as the configuration holds it
  std::string buffer;       // text not yet written
  long long written = 0;    // bytes written so far

  ListingOutput() = default;
  ListingOutput(const ListingOutput&) = delete;
  ListingOutput& operator=(const ListingOutput&) = delete;
  ~ListingOutput();  // removes a temporary file that was not committed
};

// Ignores SIGPIPE (a console piped into head must not stop the listing) and
// has SIGINT, SIGTERM and SIGHUP remove the temporary file and end the run
// with status 1.
void installListingSignalHandlers();

// Creates the temporary file for location. Throws "Cannot create" naming
// displayName when location cannot be created or the file cannot be made.
void openListing(ListingOutput& out, const OutputLocation& location,
                 const std::string& displayName);

// Writes out the buffer once it holds this much.
constexpr size_t kListingFlushSize = 1 << 20;

// Writes the buffered text. Throws "Cannot write" (temporary file removed).
void flushListing(ListingOutput& out);

// Writes the rest, flushes to disk and renames over the target. Throws
// "Cannot write" (temporary file removed, old listing untouched).
void commitListing(ListingOutput& out);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_LISTING_OUTPUT_H_
