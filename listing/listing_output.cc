#include "listing/listing_output.h"

#include <string_view>

#include "core/dos_text.h"
#include "core/failure.h"
#include "core/messages.h"
#include "platform/console_system.h"
#include "platform/folder.h"

namespace garnovik {
namespace {

[[noreturn]] void failCreate(const ListingOutput& out, int error) {
  fail(fillMessage(kCannotCreate, out.displayName), fileReason(out.shownPath, errorText(error)));
}

// Before the rename: the temporary file goes, the old listing stays.
[[noreturn]] void failWrite(ListingOutput& out, int error) {
  removeListingTemp(out.file);
  fail(fillMessage(kCannotWrite, out.displayName), fileReason(out.shownPath, errorText(error)));
}

}  // namespace

void prepareInterruptMessage(const std::string& displayName, const std::string& shownPath) {
  char message[1024];
  std::string text = fillMessage(kCannotWrite, displayName);
  std::string_view rest = text;
  const size_t messageSize = putDosTextInto(rest, message, sizeof message);
  std::string reason = "garnovik: " +
                       escapedControlBytes(fileReason(shownPath, errorText(kReasonInterrupted))) +
                       kSystemLineEnd;
  keepInterruptTexts(message, messageSize, reason.data(), reason.size());
}

void openListing(ListingOutput& out, Walked& place, const std::string& displayName,
                 const InputIdentities& inputs) {
  out.displayName = displayName;
  out.shownPath = place.shown;
  if (place.error != 0) failCreate(out, place.error);
  ListingPlace at;
  at.folder = std::move(place.folder);
  at.name = place.name;
  at.exists = place.exists;
  at.entry = place.entry;
  at.parent = place.parent;
  if (int error = makeListingTemp(out.file, at, inputs)) failCreate(out, error);
}

void writeToListing(ListingOutput& out, const char* data, size_t size) {
  if (int error = writeListingBytes(out.file, data, size)) failWrite(out, error);
  out.file.written += static_cast<long long>(size);
}

void commitListing(ListingOutput& out) {
  // The old listing's owner and group, as sed -i keeps them: a root cron job
  // must not take the listing from the board's own user. Before the mode,
  // since a change of owner clears set-id bits.
  if (out.file.replacing && out.file.keepOwner) giveListingOwner(out.file);
  if (int error = setListingMode(out.file)) failWrite(out, error);
  if (int error = syncListing(out.file)) failWrite(out, error);
  // From the naming on, an interrupt can no longer leave a half-replaced
  // listing.
  holdInterruptsToTheEnd();
  if (int error = nameListingTemp(out.file)) failWrite(out, error);
  if (int error = closeListingTemp(out.file)) failWrite(out, error);
  if (int error = replaceWithListing(out.file)) failWrite(out, error);
  // The new listing stands: a failure from here on says only that it may not
  // survive a power loss.
  if (int error = settleListing(out.file)) {
    fail(fillMessage(kCannotWrite, out.displayName), fileReason(out.shownPath, errorText(error)));
  }
}

}  // namespace garnovik
