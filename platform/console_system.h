// The console's system half: raw bytes to standard output and error, and the screen.
#ifndef GARNOVIK_PLATFORM_CONSOLE_SYSTEM_H_
#define GARNOVIK_PLATFORM_CONSOLE_SYSTEM_H_

#include <cstddef>

namespace garnovik {

// Writes the bytes as they are (no line-end translation). A console that has
// gone away (a closed pipe) is ignored: it must not stop the listing.
void writeStandardOutput(const char* data, size_t size);

// The same for standard error.
void writeStandardError(const char* data, size_t size);

// How a line of the system's own text ends.
extern const char kSystemLineEnd[];

// Whether standard output and standard error are one stream (2>&1, one
// terminal), so that a line on the one continues the other's.
bool standardStreamsShared();

}  // namespace garnovik

#endif  // GARNOVIK_PLATFORM_CONSOLE_SYSTEM_H_
