#include "platform/listing_output.h"

#include <string_view>

#include "core/dos_text.h"
#include "core/failure.h"
#include "core/messages.h"
#include "platform/console_system.h"
#include "platform/file_system.h"
#include "platform/listing_output_system.h"

namespace garnovik {
namespace {

[[noreturn]] void failCreate(const ListingOutput& out, int error) {
  fail(fillMessage(kCannotCreate, out.displayName), fileReason(out.shownPath, errorText(error)));
}

// Before the rename: the temporary file goes, the old listing stays.
[[noreturn]] void failWrite(ListingOutput& out, int error) {
  removeListingTemp(out);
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

void openListing(ListingOutput& out, const std::string& path, const std::string& displayName,
                 const std::string& shownPath, const InputIdentities& inputs) {
  out.displayName = displayName;
  out.shownPath = shownPath;
  if (int error = makeListingTemp(out, path, inputs)) failCreate(out, error);
  // Where a link led elsewhere, an interrupt names that place too.
  if (out.shownPath != shownPath) prepareInterruptMessage(displayName, out.shownPath);
}

void writeToListing(ListingOutput& out, const char* data, size_t size) {
  if (int error = writeListingBytes(out, data, size)) failWrite(out, error);
  out.written += static_cast<long long>(size);
}

void commitListing(ListingOutput& out) {
  // The old listing's owner and group, as sed -i keeps them: a root cron job
  // must not take the listing from the board's own user. Before the mode,
  // since a change of owner clears set-id bits.
  if (out.replacing && out.keepOwner) giveListingOwner(out);
  if (int error = setListingMode(out)) failWrite(out, error);
  if (int error = syncListing(out)) failWrite(out, error);
  // From the naming on, an interrupt can no longer leave a half-replaced
  // listing.
  holdInterruptsToTheEnd();
  if (int error = nameListingTemp(out)) failWrite(out, error);
  if (int error = closeListingTemp(out)) failWrite(out, error);
  if (int error = replaceWithListing(out)) failWrite(out, error);
  // The new listing stands: a failure from here on says only that it may not
  // survive a power loss.
  if (int error = settleListing(out)) {
    fail(fillMessage(kCannotWrite, out.displayName), fileReason(out.shownPath, errorText(error)));
  }
}

}  // namespace garnovik
