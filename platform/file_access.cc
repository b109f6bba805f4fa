/*
 * Closes an input's handle when its object is destroyed, and words a read error as the failure to
 * raise.
 */
#include "platform/file_access.h"

#include "core/failure.h"
#include "core/messages.h"
#include "platform/file_system.h"

namespace garnovik {

InputFile::~InputFile() { closeInput(*this); }

void failCannotRead(const InputFile& file, int error) {
  fail(fillMessage(kCannotRead, file.displayName), fileReason(file.shownPath, errorText(error)));
}

}  // namespace garnovik
