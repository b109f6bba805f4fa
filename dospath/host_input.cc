/*
 * Turns the platform's read and seek error codes into one thrown failure, so callers handle only
 * byte counts, and words who else may write a file.
 */
#include "dospath/host_input.h"

#include "core/failure.h"
#include "core/messages.h"
#include "platform/system.h"

namespace garnovik {
namespace {

[[noreturn]] void failCannotRead(const InputFile& file, int error) {
  fail(fillMessage(kCannotRead, file.displayName), fileReason(file.shownPath, errorText(error)));
}

}  // namespace

size_t readInput(InputFile& file, uint8_t* buffer, size_t size) {
  size_t got = 0;
  if (int error = readInputBytes(file, buffer, size, got)) failCannotRead(file, error);
  return got;
}

void seekInput(InputFile& file, int64_t offset) {
  if (int error = seekInputTo(file, offset)) failCannotRead(file, error);
}

std::string writersText(const OtherWriters& writers) {
  if (!writers.any) return std::string();
  // When others is set, the text names no group, even if one may write too.
  return writers.others ? std::string("others") : "the group " + writers.group;
}

}  // namespace garnovik
