#include "listing/listing_output.h"

#include <string_view>

#include "core/dos_text.h"
#include "core/failure.h"
#include "core/messages.h"
#include "platform/console_system.h"
#include "platform/file_system.h"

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

void openListing(ListingOutput& out, const std::string& path, const std::string& displayName,
                 const std::string& shownPath, const InputIdentities& inputs) {
  out.displayName = displayName;
  out.shownPath = shownPath;
  const int error = makeListingTemp(out.file, path, inputs);
  // Where a link led elsewhere, the reasons and an interrupt name that place.
  if (!out.file.linkedPath.empty()) {
    out.shownPath = out.file.linkedPath;
    prepareInterruptMessage(displayName, out.shownPath);
  }
  if (error != 0) failCreate(out, error);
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
