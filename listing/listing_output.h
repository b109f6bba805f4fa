// Replacing the listing: the protocol over the system's steps
// (platform/output_file.h), in their order, with the messages it ends in.
// The new text goes to a private temporary file beside the old listing; the
// old one stays until the new one is complete and on disk. Any failure
// before the rename leaves the old listing as it was ("Cannot write", or
// "Cannot create" when the file cannot be made); a failure after it, only
// that the new one may not survive a power loss.
#ifndef GARNOVIK_LISTING_LISTING_OUTPUT_H_
#define GARNOVIK_LISTING_LISTING_OUTPUT_H_

#include <cstdint>
#include <string>

#include "dospath/walk.h"
#include "platform/file_access.h"
#include "platform/output_file.h"

namespace garnovik {

struct ListingOutput {
  OutputFile file;
  std::string displayName;  // the path as the configuration holds it
  std::string shownPath;    // the host path the reasons name
};

// From now on an interrupt also prints "Cannot write" naming displayName, and
// on standard error the reason naming shownPath. The texts are prepared here,
// so that the handler only writes them; called again once the listing's host
// path is known.
void prepareInterruptMessage(const std::string& displayName, const std::string& shownPath);

// Makes the temporary file for the listing where the walk found its place
// (the file found, or to create), which it takes. Throws "Cannot create"
// naming displayName, its reason naming the walk's path, when the walk
// refused the place, the existing listing is one of inputs, another user's
// file stands in the way, or the file cannot be made.
void openListing(ListingOutput& out, Walked& place, const std::string& displayName,
                 const InputIdentities& inputs);

// Writes the next part of the listing. Throws "Cannot write" (temporary file
// removed).
void writeToListing(ListingOutput& out, const char* data, size_t size);

// Gives the file its owner and mode, syncs it and renames it
// over the listing, then syncs the directory. Throws "Cannot write": before
// the rename with the temporary file removed and the old listing untouched;
// after it (the directory could not be synced) with the new listing standing.
// Interrupts stay blocked from the naming to the end of the run.
void commitListing(ListingOutput& out);

}  // namespace garnovik

#endif  // GARNOVIK_LISTING_LISTING_OUTPUT_H_
