#include "platform/file_access.h"

#include "core/failure.h"
#include "core/messages.h"

namespace garnovik {

InputFile::~InputFile() { closeInput(*this); }

void failCannotRead(const std::string& displayName) { fail(fillMessage(kCannotRead, displayName)); }

}  // namespace garnovik
