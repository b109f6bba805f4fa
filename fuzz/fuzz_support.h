// Shared by the fuzz targets: a private working directory for the process, so
// that the readers, which open the host's files by name in the current
// directory, read what the fuzzer made.
#ifndef GARNOVIK_FUZZ_FUZZ_SUPPORT_H_
#define GARNOVIK_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace garnovik {

// Enters a fresh temporary directory on the first call.
void enterFuzzDirectory();

// Writes bytes to a file of the current directory.
void writeFuzzFile(const char* name, const uint8_t* data, size_t size);

}  // namespace garnovik

#endif  // GARNOVIK_FUZZ_FUZZ_SUPPORT_H_
