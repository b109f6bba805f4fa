/*
 * Destroying an InputFile closes it; an earlier closeInput makes that harmless.
 */
#include "platform/file_access.h"


namespace garnovik {

InputFile::~InputFile() { closeInput(*this); }

}  // namespace garnovik
