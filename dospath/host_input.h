// Reading a host file that the walk found and opened: a read error ends the
// run with "Cannot read", naming the file as the messages show it and, on
// standard error, where it lies and the system's error.
#ifndef GARNOVIK_DOSPATH_HOST_INPUT_H_
#define GARNOVIK_DOSPATH_HOST_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_access.h"

namespace garnovik {

// Reads up to size bytes, fewer only at the end of the file; 0 at the end.
// Throws the "Cannot read" failure on a read error.
size_t readInput(InputFile& file, uint8_t* buffer, size_t size);

// Moves to an absolute byte offset (beyond the end is allowed: the next read
// then returns 0). Throws the "Cannot read" failure when the seek fails.
void seekInput(InputFile& file, int64_t offset);

// Who else may write a file, as the reasons say it: "others", or "the group
// NAME"; "" for nobody.
std::string writersText(const OtherWriters& writers);

}  // namespace garnovik

#endif  // GARNOVIK_DOSPATH_HOST_INPUT_H_
