// The listing replacement's system half: the steps that listing_output.cc
// takes in order, each on the system's own calls. A step returns 0 when it
// succeeded, else the error code that errorText names; none prints anything.
#ifndef GARNOVIK_PLATFORM_LISTING_OUTPUT_SYSTEM_H_
#define GARNOVIK_PLATFORM_LISTING_OUTPUT_SYSTEM_H_

#include <cstddef>
#include <string>

#include "platform/file_access.h"
#include "platform/listing_output.h"

namespace garnovik {

// Finds where the listing at path goes and whether one stands there
// (refusing one of inputs, and what may not be replaced), records its mode,
// owner and group, and makes the private temporary file in its folder.
int makeListingTemp(ListingOutput& out, const std::string& path, const InputIdentities& inputs);

// Writes the bytes to the temporary file, all of them.
int writeListingBytes(ListingOutput& out, const char* data, size_t size);

// Gives the temporary file the old listing's owner and group where the
// system allows; failures are ignored.
void giveListingOwner(ListingOutput& out);

// Gives the temporary file its final permission bits.
int setListingMode(ListingOutput& out);

// Puts the temporary file's data on disk.
int syncListing(ListingOutput& out);

// From here to the end of the run an interrupt waits: the listing is being
// put in place.
void holdInterruptsToTheEnd();

// Gives a nameless temporary file its temporary name.
int nameListingTemp(ListingOutput& out);

// Closes the temporary file where it need not stay open.
int closeListingTemp(ListingOutput& out);

// Renames the temporary file over the listing.
int replaceWithListing(ListingOutput& out);

// Makes the rename durable: what remains after it. A file system that cannot
// do that for a folder is no failure.
int settleListing(ListingOutput& out);

// Closes and removes the temporary file, if any.
void removeListingTemp(ListingOutput& out);

// Keeps the texts an interrupt prints (message on standard output, reason
// on standard error), already as they are written.
void keepInterruptTexts(const char* message, size_t messageSize, const char* reason,
                        size_t reasonSize);

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_LISTING_OUTPUT_SYSTEM_H_
